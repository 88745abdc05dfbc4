// The live camera view: the window in which the person sees what the eye tracker sees, to place
// the tracker and their head. It shows the camera image (the device thread's frames) or the
// avatar face that follows the eyes, the eye cross-hairs and glint markers, the distance bar of
// 15 LEDs, the eye-state icons at the corners, a row of gaze buttons, the tips panel and, on
// request, the statistics table.
//
// Display modes: normal (a quarter of the monitor's width, centred, with the distance bar), full
// screen, and one-to-one (full screen, the camera image pixel for pixel, centred on the eyes).
// The Zoom, FullScreen and OneToOne buttons switch between them, and a click on the image steps
// full screen -> one-to-one (centred on the clicked point) -> normal.
//
// Two kinds of instance. The Hub's (calibrationFailureMode false) is shown and hidden on request
// and hands its buttons' requests to the Hub through its signals. The calibration screen's
// (calibrationFailureMode true) is shown full screen after a target failed three times in a row:
// a still picture of the person beside the live image and three large buttons, each of which
// hides the view and emits one signal for the calibration screen to act on:
//   Restart  -> restartCalibration()   (the blank cursor comes back first)
//   Continue -> continueCalibration()  (the blank cursor comes back first)
//   Cancel   -> cancelCalibration()
// A click on the still picture enlarges it to the monitor and a second click puts it back.
//
// Frames: while shown, the view is a viewer of the device thread (Sondrel2Thread::attachViewer)
// for images, eye data and the width its mode needs; hiding withdraws it. Another view that
// shows at the same time keeps its own frames, and a view that hides never stops them for it.
// A frame of another size than the last is scaled to the view; the view's scene follows it.
//
// Hook events: the Hub connects the hook thread's HakmarEvent to handleHook (queued); it reaches
// the button under the pointer, the statistics table and the tips panel, and a click on the
// image changes the display mode.
//
// Ownership: the device thread is not owned and outlives the view; everything else is owned
// through Qt parenthood, except the statistics table, a window of its own that the view owns.
// Threads: GUI thread only; frames and eye data arrive as queued signals.
#pragma once

#include <QGraphicsBlurEffect>
#include <QGraphicsItemGroup>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QWidget>
#include <array>
#include <memory>

#include "EyeOverlays.h"
#include "FrameLoop.h"  // SondrelFrameData as a queued signal argument
#include "FrameViewers.h"
#include "LiveViewGeometry.h"
#include "LiveViewSettings.h"
#include "WindowPlaceSync.h"
#include "hakmar/HakmarVocabulary.h"

class QFrame;
class QHBoxLayout;
class QVBoxLayout;

namespace ravix {

class DistanceBar;
class RavixWidget;
class Sondrel2Thread;
class StatWidget;
class TipWidget;
class TransparentQLabel;

// The view's buttons, in the order of its button list (hook events go over it in this order).
enum class LiveViewButton : int {
  Restart,
  Continue,
  Cancel,
  Camera,
  Avatar,
  FullScreen,
  OneToOne,
  Zoom,
  ToggleTipWidget,
  Hide,
  Corners,
  DelayedLiveView,
  CrossHairs,
  Calibration,
  Extras,
  Exit,
  Settings,
};
inline constexpr int kLiveViewButtonCount = 17;

class LiveViewWidget : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kLedCount = 15;
  // The view restarts a device thread it finds stopped (after a resume from sleep) this often.
  static constexpr int kRestartCheckMs = 2000;
  // The progress of a hook event that carries no click.
  static constexpr qreal kNoClickProgress = -100.0;

  // `thread` is not owned, must not be null and outlives the view.
  LiveViewWidget(Sondrel2Thread* thread, bool calibrationFailureMode, QWidget* parent = nullptr);
  ~LiveViewWidget() override;

  // ---- State, for the Hub, the calibration screen and tests ----
  bool isCalibrationFailureMode() const { return calibrationFailureMode_; }
  DisplayMode displayMode() const { return displayMode_; }
  ImageType imageType() const { return imageType_; }
  // The live-view width this view asks the device for (liveViewWidthFor its mode and image).
  int requestedLiveViewWidth() const { return needs_.liveViewWidth; }
  // The scene area the camera view shows.
  QRectF viewRect() const { return viewRect_; }
  QGraphicsView* cameraView() const { return cameraView_; }
  QGraphicsPixmapItem* cameraItem() const { return cameraItem_; }
  QGraphicsPixmapItem* avatarItem() const { return avatarItem_; }
  RavixWidget* button(LiveViewButton which) const;
  QLabel* statisticsIcon() const { return statisticsIcon_; }
  QLabel* stillImageLabel() const { return stillImageLabel_; }
  // The still picture of the calibration-failure view (null outside it, or before a frame).
  QPixmap stillImage() const { return stillImage_; }
  const QList<TransparentQLabel*>& leds() const;
  DistanceBar* distanceBar() const { return distanceBar_; }
  TipWidget* tipsPanel() const { return tipsPanel_; }
  // The cross-hairs, avatar pose and corner icons the eye data drives.
  const EyeOverlays& eyeOverlays() const { return eyeOverlays_; }
  CrossHairStyle crossHairStyle() const { return crossHairStyle_; }
  QRect monitorRect() const { return settings_.monitor; }
  // The statistics table, a window of its own that the view owns.
  StatWidget* statisticsTable() const { return statisticsTable_.get(); }
  bool statisticsTableVisible() const;
  bool tipsPanelVisible() const;
  // How many camera frames the view has shown since it was built.
  int framesShown() const { return framesShown_; }

 signals:
  void passOnHook(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                  Hakmar_Action action, Hakmar_Source source, Hakmar_Flags flags);
  // The calibration-failure view's three buttons.
  void restartCalibration();
  void continueCalibration();
  void cancelCalibration();
  void launchLiveView();
  // The Hub's view's buttons for the Hub.
  void on_calibrationButton();
  void on_calibrationExtrasButton();
  void on_exitRavixButton();
  void on_settingsButton();

 public slots:
  void on_calibration_extras_button();
  void on_settings_button();
  void on_exit_ravix_dialog_button();
  // The device thread's frames changed size.
  void on_newImageFrameSize(int width, int height);
  void setImageType(ravix::ImageType type);
  // The distance bar for a distance in cm; -1 clears it.
  void setDistanceLight(qreal distanceCm);
  void handleImage(QImage image);
  void handleEyeData(SondrelFrameData eyeData);
  void handleHook(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                  Hakmar_Action action, Hakmar_Source source, Hakmar_Flags flags);
  void readSettings();
  void changeSize();
  void on_toggle_tipWidgetButton();
  // The three display modes.
  void on_zoomOutButton();
  void on_oneToOneButton();
  void on_fullScreenButton();
  void on_avatarButton();
  void on_cameraButton();
  void on_delayedLiveViewButton();
  void on_cornersToolButton();
  void on_restartButton();
  void on_continueButton();
  void on_cancelButton();
  void on_launchLiveViewButton();
  // The calibration-failure view's still picture: enlarged to the monitor, or back.
  void on_staticImageFullscreen();
  void hideLeds();
  void showLeds();
  // In normal mode outside calibration-failure mode: the window's centre on the monitor's.
  void recenter();
  // The camera view's size for that share of the monitor's width, with the sensor's aspect.
  void resizeView(qreal percentOfScreenWidth);
  void switchCrossHairType();
  void on_stat_button();

 protected:
  void timerEvent(QTimerEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void buildScene();
  void buildButtons();
  void buildLayouts();
  void loadPixmaps();
  void buildTipsAndStatistics();
  void init_connections();
  void setInitialVisibility();
  void applyBackgroundColour();
  RavixWidget* makeButton(LiveViewButton which, const QString& iconPath, const QString& name);
  // Gives the device this view's needs (while it is a viewer).
  void tellDevice();
  void applyLiveViewWidth();
  // The scene's view rectangle from the last frame's size and the display scale.
  void setViewRectFromFrame();
  void setViewRect(const QRectF& rect, bool asSceneRect);
  void fitView();
  void detachFromDevice();
  QSize sensorSize() const;
  // A completed click: an action and a progress that is not "no click".
  static bool isClick(qreal progress, Hakmar_Action action);
  // The first visible button under the pointer gets the event, every other visible one an empty
  // event; true when a button had the pointer.
  bool dispatchToButtons(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                         Hakmar_Action action, Hakmar_Source source);
  void clickOnImage();

  // ---- Eye overlays (LiveViewOverlays.cpp) ----
  void init_crossHairs();
  void paintCornerIcons();

  Sondrel2Thread* const thread_;
  const bool calibrationFailureMode_;
  LiveViewSettings settings_;
  bool firstSettingsRead_ = true;

  // What this view asks of the device thread, and whether it is a viewer now.
  FrameNeeds needs_;
  bool viewing_ = false;

  bool imagesOn_ = true;  // frames and eye data are handled only while true
  bool busy_ = false;     // guards handleImage against re-entry
  ImageType imageType_ = AvatarImage;
  DisplayMode displayMode_ = DisplayMode::Normal;
  int framesShown_ = 0;
  int restartTimerId_ = 0;

  // The eye region of the last frame on the sensor, mirrored in x; one-to-one centres on it.
  QRectF eyeRegion_;
  QRectF viewRect_;

  // Scene.
  QGraphicsView* cameraView_ = nullptr;
  QGraphicsScene* scene_ = nullptr;
  QGraphicsPixmapItem* cameraItem_ = nullptr;
  QGraphicsPixmapItem* avatarItem_ = nullptr;
  QGraphicsRectItem* viewRectItem_ = nullptr;
  QGraphicsBlurEffect* avatarBlur_ = nullptr;  // owned by the avatar item

  // Eye overlays: cross-hairs, glint markers, the avatar's pose and the corner icons (their
  // items belong to the scene), with the eye distance and head angle the program's live views
  // share; and the distance bar.
  CrossHairStyle crossHairStyle_ = CrossHairStyle::Legacy;
  EyeOverlays eyeOverlays_;
  int eyeIconSize_ = kEyeIconSize;
  bool cornersShown_ = false;
  DistanceBar* distanceBar_ = nullptr;

  // Calibration-failure mode's still picture of the person.
  QLabel* stillImageLabel_ = nullptr;
  QPixmap stillImage_;
  bool stillImagePending_ = false;  // take the next full frame as the still picture

  // Buttons, in LiveViewButton order; the button list the hook events go over.
  std::array<RavixWidget*, kLiveViewButtonCount> buttons_{};
  QLabel* statisticsIcon_ = nullptr;
  QPixmap statisticsPixmap_;
  QFrame* tipsSeparator_ = nullptr;
  TipWidget* tipsPanel_ = nullptr;
  std::unique_ptr<StatWidget> statisticsTable_;
  QHBoxLayout* mainLayout_ = nullptr;
  // Qt's place of the window, checked against the X server's as hook events come.
  WindowPlaceSync placeSync_{*this};
};

}  // namespace ravix
