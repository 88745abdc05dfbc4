// The toolbar manager: the owner of everything the profile's toolbar layout describes (the tabs
// with their rows and buttons, the hot spots, and one toolbar window per hot spot). It chooses
// and reads the layout file (an unreadable file is reported to the person and the default layout
// is used in its place, the file itself left as it was), sizes and wires what the reader built,
// applies the toolbar settings, folds and unfolds rows, and re-emits every button's request
// under its own name, so that the Hub makes one set of connections for all buttons.
//
// Ownership: the tabs, hot spots and toolbar windows are top-level widgets owned here; init()
// builds them and clear() deletes them, the toolbar windows first (each gives its tab back), so
// that no window is left holding a tab, row or hot spot that is gone. A hot spot outside any tab
// gets no toolbar and stays hidden. The lists handed out (tabs, zoom and pause
// buttons) are the manager's own and stay valid, though emptied and refilled, across rebuilds.
//
// A rebuild (a new layout name or scrolling setting found by readSettings) emits xmlChanged();
// pointers to buttons, rows or hot spots taken before it are invalid after it.
//
// GUI thread only.
#pragma once

#include <QBoxLayout>
#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <vector>

#include "HotSpot.h"
#include "ProfileButtonSettings.h"
#include "RavixToolbarTab.h"
#include "RavixWidget.h"
#include "Toolbar.h"
#include "ToolbarLayoutFiles.h"
#include "hakmar/HakmarVocabulary.h"

namespace ravix {

class RavixToolbarRow;
class ScrollOverlayControl;
class ToolbarRowIcon;
class UserNotices;

class ToolbarManager : public QObject {
  Q_OBJECT

 public:
  // Button size factors of setWidgetSize (a share of the screen height), by size step 0..4.
  static constexpr double kWidgetSizeFactors[] = {0.05, 0.075, 0.1, 0.125, 0.15};
  static constexpr double kDefaultWidgetSizeFactor = 0.15;
  // A row icon is this share of a button's size.
  static constexpr double kRowIconShare = 0.66;

  // `eyeTrackerPresent`: without it, buttons that need the eye tracker stay hidden. `hub` is
  // handed to the hot spots, which follow its events and calibration (not owned; may be null in
  // tests). `notices` tells the person that the layout file could not be read (it must outlive
  // the manager). `layoutFolder`: the folder of the layout files (defaultLayoutFolder() in the
  // program). Reads the settings and builds the toolbars.
  ToolbarManager(bool eyeTrackerPresent, QObject* hub, UserNotices& notices, QString layoutFolder,
                 QObject* parent = nullptr);
  // Saves the first toolbar's lock and every row's folded state, then clears.
  ~ToolbarManager() override;

  // The program's "xml" folder, beside the program.
  static QString defaultLayoutFolder();

  // The names of the layout files (read once per manager; the layout setting offers them).
  QStringList getXMLFileList();
  // The layout file the toolbars were built from.
  QString layoutName() const { return layoutName_; }

  const QList<RavixToolbarTab*>& getTabs() const { return tabs_; }
  const QList<HotSpot*>& getHotSpots() const { return hotSpots_; }
  // The toolbar windows, one per hot spot that belongs to a tab, in hot-spot order.
  const QList<Toolbar*>& getToolbars() const { return toolbars_; }
  // The hot spot whose tab holds the first pause/play button; null when none.
  HotSpot* getHotSpotWithPlayPauseWidget() const;
  // The first button named `name`, searching the toolbars in order (the tab of each hot spot);
  // null when none. Buttons hidden for want of an eye tracker are found too.
  RavixWidget* findWidget(const QString& name) const;
  // Passes the auto-hide time (seconds) to every toolbar.
  void setAutoHideTime(double seconds);
  // Opens the toolbar of hot spot `index` as a look at the hot spot would; nothing when there is
  // no such hot spot.
  void openHotSpot(int index);
  // The calibration screen, handed to every hot spot (they hide while it is shown).
  void setCalibrationWidget(QWidget* calibrationScreen);
  // The gaze scrolling overlay, handed to every scrolling toggle now and after each rebuild (not
  // owned; null when there is none).
  void setScrollOverlay(ScrollOverlayControl* overlay);
  void close();
  // Shows the real paused state on every pause/play button (play while eye tracking is paused).
  void showEyeTrackingPaused(bool paused);

  // What the settings gave, for the settings window and tests.
  QRect screenRect() const { return screenRect_; }
  QColor baseColor() const { return baseColor_; }
  int opacityPercent() const { return opacityPercent_; }
  double autoHideTime() const { return autoHideTime_; }
  QSize rowIconSize() const { return rowIconSize_; }
  // How long a row the person folded or unfolded must stay so before the profile keeps it: a
  // stray dwell on a row icon is undone by a dwell on the icon again and leaves nothing saved.
  static constexpr int kFoldKeepMs = 10'000;
  void setFoldKeepTimeForTesting(int ms) { foldKeepTimer_.setInterval(ms); }
  // The side of a square button, in pixels: the share of the screen height that the button size
  // asks for (setWidgetSize), made smaller only where a tab's longest row with its row icon, or
  // its rows side by side, would not fit on the screen along or across its edge, so buttons
  // never overlap or stand beyond the screen. The row icons keep their share of it.
  int buttonSide() const { return buttonSide_; }

 signals:
  void restoreLeftClickState();
  void storeLeftClickState();
  void launchExe(bool is64, QString m_url);
  void doToggleOSK();
  void doSetVKey(bool enabled, VKeyCode vkc);
  void doSwitchTo(Hakmar_Event event);
  void doHideCursor(bool on);
  void isScrolling(bool on);
  void isHScrolling(bool on);
  void allowClicksOnProcess(bool allow);
  void doSetScrollingTarget();
  void doSmoothScroll(qreal lines);
  void doSmoothHScroll(qreal lines);
  void hotSpotHover(ravix::HotSpot* spot);
  void startDelayHideTimer();
  void doScroll(bool on);
  void doHScroll(bool on);
  void endZoom();
  void message(QString text);
  void xmlChanged();
  void clearToggleMarks(ravix::RavixWidget* sender);
  void clearLocks(ravix::RavixWidget* sender);
  void clearCopy();
  void performKeyStrokes(QString keys);
  void doCtrl(bool on);
  void doCtrlAltTab();
  void doCopy();
  void doExitForegroundWindow();
  void doLiveViewShow();
  void doMaximizeForegroundWindow();
  void doMinimizeForegroundWindow();
  void doResizeForegroundWindow(Qt::Alignment alignment);
  void doMoveToolbar();
  void doOSExplore();
  void doPaste();
  void doZuntCalLaunch();
  void doReadSettings();
  void doSetVKey(bool enabled);
  void doShift(bool on);
  void doShowDesktop();
  void doSingleCal();
  void doStraightDragClick();
  void doTogglePausePlay();
  void doZoomClick();
  void enqueueAction(int queueIndex, Hakmar_Action action, bool flush = true);
  void finishedKeyboardMacro();
  void gotClickEvent();
  void hoverOff();
  void hoverOn();
  void passOnHook(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                  Hakmar_Action action, Hakmar_Source source);
  void setPrimaryAction(Hakmar_Action action);
  void setPrimaryActions(Hakmar_Action first, Hakmar_Action second);
  void restorePrimaryAction();
  void showHub();
  void processChanged(QString name, bool immersive);
  void addToIgnoreZoomList(ravix::RavixWidget* button);
  void removeFromIgnoreZoomList(ravix::RavixWidget* button);
  void lockZoomClick(bool lock);
  void doUpdateIcon();
  void doPausePlayIconUpdate();
  // Every hook event the Hub passes on (direct connection); the toolbars filter it for their
  // area and hand it to their buttons.
  void handleHook(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                  Hakmar_Action action, Hakmar_Source source, Hakmar_Flags flags);
  void doRestart();
  void startScrolling();
  void redrawDesktopWindow();

 public slots:
  // Marks or clears every "Toggle Hide Cursor" button that differs from `marked`.
  void setHideCursorToggle(bool marked);
  // Enables or disables every toolbar and hot spot, and those a later init() builds; a disabled
  // toolbar is put away at once, and a disabled hot spot opens nothing.
  void setEnabled(bool enabled);
  // Unlocks every click-kind button.
  void doClearLocks();
  // Puts every toolbar away at once, a locked one and one sliding in too (a calibration is
  // starting); the lock itself stays.
  void hide();
  void show();
  void hideHotSpots();
  // Writes the default layout "Basic.xml" into the layout folder.
  void createDefaultXMLFile();
  // Deletes the toolbars, hot spots and tabs with their rows and buttons.
  void clear();
  // Chooses the layout file, reads it and builds the toolbars from it.
  void init();
  const QList<RavixWidget*>* getPlayPauseWidgets() const;
  // New lists, owned by the caller: each tab's colour, and each tab's weight, in tab order.
  QList<QColor>* getTabColors() const;
  QList<qreal>* getTabWeights() const;
  const QList<RavixWidget*>* getZoomWidgets() const;
  // Emits hotSpotHover for a real spot (link and eyeHover are not used).
  void handleHotSpotHover(ravix::HotSpot* spot, QWidget* link, bool eyeHover);
  // A row tied to programs came or went: rows show or hide, hot spots follow their tabs.
  void handleRowDefineChange(bool defined);
  // The row icon was selected: its row folds or unfolds.
  void handleRowSelected(ravix::ToolbarRowIcon* rowSelected);
  void handleRowSelected(ravix::RavixToolbarRow* tempRow, ravix::RavixToolbarTab* tab);
  void readSettings();
  // The foreground program's icon for the active-window rows; the manager keeps it (null clears).
  void setActiveIcon(std::shared_ptr<QPixmap> activeIcon);
  void setActiveRow(bool activeRowOn);
  // Whether the toolbars slide in and out, for those built and those a later init() builds; without
  // it they appear and go at once.
  void setAnimation(bool inAnimationOn);
  void setLock(bool lock);
  // Size step 0 (smallest) .. 4 (largest); other values keep the size.
  void setWidgetSize(int inSize);
  void togglePlayPauseButtonIcon();
  void writeSettings();

 private:
  void wireRows();
  void wireButton(RavixWidget& button);
  void buildToolbars();
  void foldCollapsedRows();
  void foldRow(RavixToolbarRow& row, RavixToolbarTab& tab, bool fold);
  // Writes the folds that have held for the keep time.
  void keepFolds();
  // The size of the row's icon: a folded row's as large as a button.
  QSize rowIconSizeOf(const RavixToolbarRow& row) const;
  std::unique_ptr<Toolbar> makeToolbar(int index, HotSpot& spot, RavixToolbarTab& tab);
  void putAway(Toolbar& toolbar);
  RavixToolbarTab* tabOf(const HotSpot& spot) const;
  void applyButtonSize(RavixWidget& button) const;
  // Works out buttonSide_ and rowIconSize_ for the screen, the size factor and the layout.
  void updateSizes();
  int fittingButtonSide(int wanted) const;

  UserNotices& notices_;
  QObject* hub_;
  ToolbarLayoutFiles files_;
  ProfileButtonSettings buttonSettings_;
  QPointer<ScrollOverlayControl> scrollOverlay_;
  QPointer<QWidget> calibrationScreen_;

  const bool eyeTrackerPresent_;
  bool animation_ = true;
  bool enabled_ = true;
  bool scrollingEnabled_ = false;
  bool rereadingAfterRebuild_ = false;
  bool locked_ = false;
  QString layoutName_;
  QRect screenRect_;
  QColor baseColor_{200, 200, 200};
  int opacityPercent_ = 40;
  double autoHideTime_ = 1.0;
  double widgetSizeFactor_ = kDefaultWidgetSizeFactor;
  QSize rowIconSize_;
  int buttonSide_ = 0;
  std::shared_ptr<QPixmap> activeIcon_;

  // What the layout gave; the lists below point into these.
  std::vector<std::unique_ptr<RavixToolbarTab>> ownedTabs_;
  std::vector<std::unique_ptr<HotSpot>> ownedHotSpots_;
  std::vector<std::unique_ptr<Toolbar>> ownedToolbars_;
  QList<RavixToolbarTab*> tabs_;
  QList<HotSpot*> hotSpots_;
  QList<Toolbar*> toolbars_;
  QList<RavixWidget*> zoomWidgets_;
  QList<RavixWidget*> playPauseWidgets_;
  HotSpot* playPauseHotSpot_ = nullptr;
  // The fold of each named row as the profile holds it.
  QHash<QString, bool> keptFolds_;
  QTimer foldKeepTimer_;
};

}  // namespace ravix
