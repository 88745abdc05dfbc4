// CEyeTrackerDlg: the tracker's main window, a modal dialog that start-up runs for the whole
// life of the program (resource IDD_EyeTracker, caption "Vistrel"). It shows the live camera
// image and the user's name with the main buttons (Calibrate, Eye Tools, Settings, View Full
// Size, Play/Pause, Exit, "Enable Eye Control"); it can shrink into a screen corner as the
// compact view (image and user-distance bar) or the tools view (the Eye Tools panel). The frame
// thread hands it every frame through the window stack; its end is the program's orderly
// shutdown: the frame thread ends, the camera stops, the window stack is popped and the settings
// are saved.
//
// It owns three helpers: its geometry (MainDialogGeometry: the main view's layout and place, the
// corner views' place), the Eye Tools as it hosts them (EyeToolsHosting: the panel, its layout,
// icons and tool windows; the panel's commands reach the dialog as signals) and its side of a
// power suspend (PowerHandling: the frame thread parks and the camera reconnects).
//
// Enter never closes it; Escape and the close box ask for the exit confirmation. Controls carry
// their resource names as objectName and take their texts from the language file.
//
// Threads: user-interface thread only.
#pragma once

#include <QDialog>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "CameraControl.h"
#include "CursorDecision.h"
#include "EyeToolState.h"
#include "EyeToolsHosting.h"
#include "EyeToolsLayout.h"
#include "EyeToolsPanel.h"
#include "FrameActions.h"
#include "FrameReport.h"
#include "Languages.h"
#include "MainDialogGeometry.h"
#include "MainDialogSurface.h"
#include "MainWindowProgram.h"
#include "PowerHandling.h"
#include "ScreenGeometry.h"
#include "ShownImage.h"
#include "TranslateDialog.h"
#include "View.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace vistrel {

class PlayPauseButton;
class CImageDraw;
class ClickRegistrationSource;
class ClickSound;
class EyeToolIcons;
class UserDistanceBar;
class DesktopInput;
class FeedbackSquare;
class ModalWindowCloser;
class FrameUpdate;
class MouseInput;
class ZoomBox;
class FrameHandOver;
class FrameThread;
class ImageControl;
class OptionExchange;
class WindowStack;

// What the main window works with. Pointers are not owned and must outlive the window; the
// ones marked required must be set.
struct MainDialogLinks {
  FrameThread* frameThread = nullptr;      // required
  OptionExchange* options = nullptr;       // required: the live options block
  CameraControl* camera = nullptr;         // required
  MainWindowProgram* program = nullptr;    // required: the program that runs the window
  std::int32_t* eyeControlFlag = nullptr;  // required: the shared eye-control flag
  ScreenGeometry screen;                   // the display, for sizes in millimetres
  WindowStack* stack = nullptr;            // required: the program's window stack
  CImageDraw* display = nullptr;           // required: the program's camera image display
  const Languages* languages = nullptr;    // required: the language file in use
  const EyeToolIcons* icons = nullptr;     // the Eye Tools pictures; null: drawn by the window
  // The per-frame cursor, feedback and click operations; null: the window's own per-frame
  // update over the X desktop.
  FrameActions* frameActions = nullptr;
  // The cursor and click input of the window's own per-frame update; null: one of its own over
  // the X desktop.
  MouseInput* mouse = nullptr;
  // A client's click registration, read before each click; null: none.
  ClickRegistrationSource* clickRegistration = nullptr;
  // The program's click sound (the blink feedback); null: the display's bell.
  ClickSound* clickSound = nullptr;
  bool AC304 = false;           // feature flag: a dwell click goes where the dwell began
  bool hidden = false;          // start-up ran hidden (-h): RunModal never shows it
  bool zoomLock = false;        // the zoom lock the start-up file kept
  int resumeRetryMs = 1200;     // between camera attempts after a power resume
  int exitPauseBeforeMs = 200;  // before the exit confirmation
  int exitPauseAfterMs = 400;   // after a confirmed exit
};

class CEyeTrackerDlg : public QDialog, public MainDialogSurface {
  Q_OBJECT

 public:
  // The dialog's end code for every orderly end.
  static constexpr int kEndCode = 4;
  // The settings sheet's result that restarts the program.
  static constexpr int kSettingsRestart = 5;
  // The exit confirmation's yes.
  static constexpr int kExitConfirmed = 16;

  // Builds the window and runs its initialisation (OnInitDialog): it pushes itself on the
  // window stack, translates itself, lays out the main view and sets the frame thread's
  // priority.
  explicit CEyeTrackerDlg(MainDialogLinks links, QWidget* parent = nullptr);
  // Runs the shutdown if the window was never ended.
  ~CEyeTrackerDlg() override;

  View previousView() const { return previousView_; }
  bool initialised() const { return initialised_; }
  bool eyeControlOn() const { return eyeControlOn_; }
  // The window ended because the settings sheet asked for a restart.
  bool restartRequested() const { return restartRequested_; }
  bool shutDown() const { return shutDown_; }
  std::int32_t corner() const { return geometry_.corner(); }
  ImageControl* imageControl() const { return image_; }
  const EyeToolsLayout& eyeToolsLayout() const { return eyeTools_->layout(); }
  EyeToolsPanel& eyeToolsPanel() const { return eyeTools_->panel(); }
  UserDistanceBar& distanceBar() const { return eyeTools_->distanceBar(); }
  // Frames drawn so far.
  std::uint64_t framesShown() const { return framesShown_; }
  // The window's side of a power suspend (connected to the system's sleep news).
  PowerHandling& power() { return power_; }

  // Zoom box 0, 1 or 2 (black, green, red); null for another index.
  ZoomBox* zoomBox(int index) const;
  // The window's own per-frame update; null when the links gave other frame actions.
  FrameUpdate* frameUpdate() const { return frameUpdate_.get(); }
  EyeToolState& toolState() { return toolState_; }
  // The per-frame cursor, feedback and click operations that windows over this one call.
  FrameActions& frameActions() { return *actions_; }

  // MainDialogSurface.
  std::int32_t WindowAt(LPoint screen) override;
  bool WindowRectContains(std::int32_t window, LPoint screen) override;
  LPoint CursorPosition() override;
  View CurrentView() override { return currentView_; }
  bool ShowToolHelp(LPoint screen) override;
  void SetToolImage(std::int32_t button, std::int32_t image) override;
  void ShowIdleToolImages() override;
  void ToggleClickMethod(std::int32_t button) override;
  void ZoomLockCommand() override;
  void ZoomCommand() override;
  void ShowEyeControlFlag() override;
  void SetPlayPauseImages(bool on) override;
  bool MagnifierOpen() override;
  void OpenMagnifier(LPoint centre) override;
  bool CloseMagnifierAt(LPoint screen, LPoint& mapped) override;
  bool ZoomBoxVisible() override;
  void ShowZoomBox(bool framed, bool hideCursor) override;
  void HideZoomBox() override;
  void MoveZoomBox(LPoint centre) override;
  void SizeZoomBoxForMagnifier() override;
  void InvertFeedbackSquare(LPoint centre, std::int32_t side) override;
  void PlayClickSound() override;
  void DrawCameraImage() override;
  void DrawDistanceBar(double level, int red, int green) override;
  void SetStatusText(const std::string& text) override;

  // The main window of the process while one exists (settings pages and calibration dialogs
  // reach it through this).
  static CEyeTrackerDlg* mainWindow();

  // The Eye Tools panel's Minimize: the window is minimised and comes back in its view.
  void RequestMinimize();

  // Runs the window, modal, until it ends (done) and returns its end code; changes of view,
  // which hide and show the window again, go on inside it. While start-up ran hidden the window
  // exists (a second copy finds it by its title) but is never shown.
  int RunModal();

  // Ends the dialog with kEndCode (every orderly end goes through here).
  void done(int result) override;
  // Enter does nothing.
  void accept() override;
  // Escape: the Exit command.
  void reject() override;

 signals:
  // The user asked for a command that the program carries out, modally over this window: the
  // Calibrate button, View Full Size, the Eye Tools' Calibration Update (the zoom lock is off
  // while it runs) and the context menu's About.
  void calibrateRequested();
  void fullSizeImageRequested();
  void calibrationUpdateRequested();
  void aboutRequested();

 public slots:
  void OnCalibrate();
  void OnSettings();
  void OnEyeTools();
  void OnExit();
  void OnViewFullSize();
  void OnEnableEyeControl();
  void OnPlayPause();
  // The Eye Tools' Home: back to the main view, the display's overlay switches reset.
  void GoHome();
  // The session ends: the shutdown and the end of the dialog.
  void OnEndSession();
  // Another program asks the program to end (the remote end message): every window over the
  // dialog is cancelled first, whatever the user is in (ModalWindowCloser), then the dialog
  // ends through its usual exit steps, without the exit question.
  void EndProgram();
  // Applies the current view: after view, toolbar-size and settings changes (and when the Eye
  // Tools panel grows or shrinks by its help panel).
  void ApplyView();
  // Places the window in its screen corner (compact and tools views).
  void PlaceAtCorner();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void CreateControls();
  void TranslateTexts();
  void LayoutMainView();
  void ApplyMainControlModes(const LiveOptions& options);
  void ComputeLayout();
  void CreateEyeTools();
  void RefreshToolOptions();
  // Gives the window the kind of the view (a corner view has no caption); `placeBeforeShow`:
  // where its frame goes while it is hidden, when it changes kind. Whether the kind changed.
  bool SetWindowFlagsForView(bool cornerView, std::optional<QPoint> placeBeforeShow = {});
  void SwitchView(View view);
  void OnCornerChanged(std::int32_t corner);
  void OnToolsClickMethodChanged(std::int32_t method);
  void UpdateEyeControlFromCheckBox();
  void ShowEyeControlIntoCheckBox();
  void SetPlayPauseImages();
  void OnFrame(FrameHandOver& frame);
  // Tells the frame thread the window's conditions of the cursor as they are now: after each
  // frame, each change of eye control and each pass of the event loop (before it waits), so a
  // switch press, a view change or a closed magnifier reaches the next frame's decision.
  void PublishCursorConditions();
  // The Play/Pause button of the view shown, on the screen; empty while none is shown.
  PixRect PlayPauseOnScreen() const;
  void CreateFrameUpdate();
  void RunGivenFrameActions(FrameState frame);
  QWidget* ControlWidget(std::int32_t window);
  void OnToolbarOptionsChanged();
  void OnClickMethodChanged();
  void SaveAllSettings();
  void Shutdown();

  MainDialogLinks links_;
  PowerHandling power_;
  MainDialogGeometry geometry_;
  const MainViewLayout mainLayout_ = MainDialogGeometry::LayoutMainView();
  // Where the main view's frame first stood, centred on the display; Home and every later
  // return to the main view put it back there.
  std::optional<QPoint> mainViewPlace_;
  NoFrameActions noFrameActions_;
  FrameActions* actions_ = nullptr;
  WindowStack& stack_;
  CImageDraw& display_;
  const Languages& languages_;

  const ControlNameMap controlNames_ = {{175, "IDC_Calibrate"},
                                        {1025, "IDC_Setup"},
                                        {1104, "IDC_EyeTools"},
                                        {1188, "IDC_Exit"},
                                        {1190, "IDC_ViewFullSize"}};

  ImageControl* image_ = nullptr;
  QCheckBox* enableEyeControl_ = nullptr;
  QPushButton* viewFullSize_ = nullptr;
  PlayPauseButton* playPause_ = nullptr;
  QPushButton* settings_ = nullptr;
  QPushButton* eyeToolsButton_ = nullptr;
  QPushButton* calibrate_ = nullptr;
  QPushButton* exit_ = nullptr;
  QLabel* currentUser_ = nullptr;
  QLabel* liveImage_ = nullptr;
  QGroupBox* infoGroup_ = nullptr;
  QLabel* infoText_ = nullptr;

  bool initialised_ = false;
  bool minimizeRequested_ = false;
  bool restartRequested_ = false;
  bool shutDown_ = false;
  bool ending_ = false;
  // Shown and not minimised, so the live image is drawn; read by the frame thread through the
  // window stack.
  std::atomic<bool> imageShown_{true};
  // How the window shows the live image, for the frame thread to make it at that size.
  ShownImageSlot shownImage_;
  bool eyeControlOn_ = false;
  View currentView_ = View::kMain;
  View previousView_ = View::kMain;
  View savedView_ = View::kMain;
  std::uint8_t savedDrawImage_ = 1;
  std::int32_t savedOverlay_ = 1;
  std::string liveImagePrefix_;

  // Per-frame state.
  bool frameSeen_ = false;
  std::int32_t lastFlagSeen_ = 0;
  bool lastEyeControlOnSeen_ = false;
  int statusCounter_ = 0;
  std::uint64_t framesShown_ = 0;
  FrameHandOver* currentFrame_ = nullptr;  // during OnFrame
  // The window's own per-frame update and what it works with.
  // The options of the frame in hand, which the Eye Tools panel also reads (and whose click
  // method its toggles change before they publish it).
  LiveOptions frameOptions_{};
  EyeToolState toolState_;
  std::int32_t magnifierClicked_ = 0;
  std::unique_ptr<DesktopInput> desktop_;
  std::unique_ptr<MouseInput> ownMouse_;
  MouseInput* mouse_ = nullptr;  // the links' or ownMouse_
  std::unique_ptr<FrameUpdate> frameUpdate_;
  std::unique_ptr<FeedbackSquare> feedback_;
  // The Eye Tools panel, the user-distance bar, the zoom boxes and the magnifier; made once the
  // per-frame update exists, which its buttons click through.
  std::optional<EyeToolsHosting> eyeTools_;

  ModalWindowCloser* windowCloser_ = nullptr;  // a Qt child
};

}  // namespace vistrel
