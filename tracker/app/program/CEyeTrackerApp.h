// CEyeTrackerApp: the tracker's application object. It does the whole start-up in one fixed
// order (bind the device library, choose the data folder, refuse a second copy, read the
// command line, the start-up file and the language, check the exchange library's version, find
// and set up the camera, load the user's settings and calibrations, allocate the image buffers,
// publish the options, create the frame thread's events and start it), runs the main window
// for the whole life of the program, and afterwards unloads the device library. Start-up
// failures that make running impossible end the process with their exit code.
//
// It owns the state that start-up creates and the windows use. User-interface thread only,
// except where a member says otherwise.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CImageDraw.h"
#include "CalibrationEngine.h"
#include "ClickSound.h"
#include "CommandLine.h"
#include "DesktopCursor.h"
#include "DesktopWindowAt.h"
#include "DwellAnimationWindow.h"
#include "ExchangeCalibrationGate.h"
#include "ExchangeOptionRecords.h"
#include "FrameReport.h"
#include "FrameThread.h"
#include "FrameThreadEvents.h"
#include "ImageBuffers.h"
#include "ImageFiles.h"
#include "LiveOptions.h"
#include "MainWindowProgram.h"
#include "OptionExchange.h"
#include "ProcessClock.h"
#include "SettingsPagesMemory.h"
#include "SettingsSheetContext.h"
#include "SettingsStore.h"
#include "Sondrel2CalibrationFiles.h"
#include "Sondrel2DisplayScaling.h"
#include "Sondrel2OptionDevice.h"
#include "Sondrel2SettingsLink.h"
#include "StartDisabledSwitches.h"
#include "StartupFile.h"
#include "StoredEyeCentres.h"
#include "TrackerFolders.h"
#include "TrackerGaze.h"
#include "UserCalibrations.h"
#include "UserSettings.h"
#include "VideoCapCameraControl.h"
#include "VideoCapFrameCamera.h"
#include "WindowStack.h"

class QWidget;

namespace platform {
class WindowMessageFilter;
}

namespace vistrel {

class CEyeTrackerDlg;
class MainDialogCalibration;
class MainDialogFullSizeImage;
struct MainDialogCalibrationLinks;
struct MainDialogFullSizeImageLinks;

class CEyeTrackerApp final : private MainWindowProgram, private PulledOptionsFollower {
 public:
  // The title of the main window, by which a second copy finds the first.
  static constexpr const char* kMainWindowTitle = "Vistrel";
  // The exit code when the display went away while the tracker ran (the session ended, the X
  // server was killed), or could not be reached as it started.
  static constexpr int kExitDisplayLost = 12;
  // The exchange library version this program works with.
  static constexpr double kSdkVersion = 5.6;
  // The longest current-user text, in bytes.
  static constexpr std::size_t kMaxCurrentUserTextBytes = 79;

  CEyeTrackerApp();
  ~CEyeTrackerApp() override;
  CEyeTrackerApp(const CEyeTrackerApp&) = delete;
  CEyeTrackerApp& operator=(const CEyeTrackerApp&) = delete;

  // The whole program after the QApplication exists: start-up, the main window, tear-down.
  // Returns 0 (also when another copy already ran); fatal failures do not return.
  int InitInstance(const std::vector<std::string>& arguments);

  // The orderly end of the main window: stops the frame thread and the camera, saves all
  // settings, logs "On Destroy Called".
  void ShutDown(bool zoomLock);
  // Writes the start-up file (with the zoom lock and the eye-control state) and the user's
  // settings file from the live options block.
  void SaveAllSettings(bool zoomLock) override;

  const TrackerFolders& folders() const { return folders_; }
  StartupValues& startupValues() { return startupValues_; }
  LiveOptions& liveOptions() { return liveOptions_; }
  bool hidden() const { return commandLine_.hidden; }
  const std::string& currentUserText() const { return currentUserText_; }
  std::uint32_t cameraSerialNumber() const { return cameraSerialNumber_; }
  FrameThreadEvents& events() { return events_; }

  // Runs the full-size image window modally over the parent while the main window runs: on
  // the live image (live) or on the frozen image (the one its user froze last). How it ended
  // (FullSizeImageResult); -1 when it did not open (no main window, or the window is open
  // already).
  int OpenFullSizeImage(QWidget* parent, bool live);

 private:
  // True when another tracker runs: it is brought to the front and this copy ends quietly. When
  // the tracker's names cannot be used instead (something not its own at the tracker mark's
  // name, a mark that cannot be made, a run's prefix too long for the names), the person is told
  // on the screen and in the log what stands in the way, and the program ends with exit code 11:
  // a start never ends as if another tracker ran when none does.
  bool RefuseSecondCopy();
  // Tells the person why the start cannot go on and ends with exit code 11 (RefuseSecondCopy).
  [[noreturn]] void StopForUnusableNames(const std::string& reason, const std::string& advice);
  // When the exchange's shared block is not the tracker's (something else stands at its name,
  // where the objects lie in /dev/shm), no client can reach the tracker: the log says what
  // stands there and whose it is, and so does a message unless hidden. The tracker runs on.
  void TellUnreachableExchange();
  void SetDeviceLibraryLogPath();
  void ReadStartupFileAndLanguage();
  void CheckExchangeLibraryVersion();
  void ApplyDeviceDebugSettings();
  void InitializeCamera();
  void MakeCurrentUserText();
  void SetUpHardware();
  void LoadCalibrations();
  void AllocateImageBuffers();
  void RunMainWindow();
  // The end when the display goes away (DisplayLossEnd.h), armed for the whole run: once the
  // main window is on its way the tracker shuts down as at its window's end; before that (a
  // start-up message, the language or video hardware dialog) nothing was set that a normal end
  // would save, and only the log says why the tracker ended.
  void EndWithoutDisplay(bool mayTouchProgram);
  // MainWindowProgram. The settings sheet runs over the main dialog, its calibration page
  // calibrating through the main dialog's calibration work; its result (5: the program
  // restarts).
  std::string CurrentUserText() const override { return currentUserText_; }
  void SetCurrentUserText(const std::string& text) override;
  int RunSettingsSheet(QWidget& parent) override;
  int ConfirmExit(QWidget& parent) override;
  // PulledOptionsFollower (frame thread): the frame thread's priority and the camera's options
  // follow a client's option change.
  void ApplyProcessPriority(std::int32_t processPriority) override;
  void ReapplyCameraOptions() override;
  // What the full-size image window's host works with while the main window runs.
  MainDialogFullSizeImageLinks FullSizeImageLinks(CEyeTrackerDlg& window,
                                                  platform::WindowMessageFilter& messages);
  // What the main dialog's calibration work reads from the program.
  MainDialogCalibrationLinks CalibrationLinks(CEyeTrackerDlg& window);
  // The Calibrate command's eye radii and eye centres from the device library.
  void MeasureEyes();
  // The camera state saved with an image, read with the frame thread parked.
  ImageFileCameraState ParkedCameraState();
  // With AC105: one finished target's camera image into the calibration folder.
  void WriteCalibrationTargetImage(const std::string& fileName, const FrameImage& image);
  void UnloadDeviceLibrary();
  UserSettingsEnvironment SettingsEnvironment();

  SystemProcessClock clock_;
  CommandLineOptions commandLine_;
  TrackerFolders folders_;
  // The camera image display and the window stack over it, which every window draws with and
  // the frame thread hands its frames to; they outlive the windows and the frame thread.
  CImageDraw display_;
  WindowStack windowStack_{display_};
  // The users' calibration files in folders_.dataFolder: every load and save of a calibration
  // goes through calibrations_, made once the folders are chosen.
  ExchangeCalibrationEngine calibrationEngine_;
  Sondrel2CalibrationFiles deviceCalibrationFiles_;
  std::optional<UserCalibrations> calibrations_;
  StartupValues startupValues_;
  // The values the start began with when the start-up file could not be read (another program
  // held it): the exit then writes over the file only what the person changed.
  std::optional<StartupValues> startupValuesUnread_;
  LiveOptions liveOptions_{};
  // The option exchange with client programs and the device library over liveOptions_.
  ExchangeOptionRecords optionRecords_;
  Sondrel2OptionDevice deviceOptions_;
  OptionExchange optionExchange_;
  Sondrel2SettingsLink deviceSettingsLink_;
  // The user's settings file in memory, behind userSettings_.
  SettingsStore settingsStore_;
  UserSettings userSettings_;
  StartDisabledSwitches startDisabled_;
  std::string currentUserText_;
  // The user whose settings files userSettings_ (the feature flags) last read.
  std::string settingsUser_;
  SettingsSheetMemory sheetMemory_;  // what the settings sheet keeps between openings
  SettingsPagesMemory pagesMemory_;  // and what its advanced pages keep
  std::uint32_t cameraSerialNumber_ = 0;
  ImageBuffers imageBuffers_;
  FrameThreadEvents events_;
  // What the frame thread and the main window work with.
  VideoCapFrameCamera frameCamera_;
  DesktopCursor frameCursor_;  // the cursor the frame thread moves
  // The window under the gaze, as the frame thread's click engine asks it; declared before gaze_
  // so that it outlives the engine.
  DesktopWindowAt frameWindowAt_;
  // The image processing and the clicks of every frame, made once the settings are loaded.
  std::unique_ptr<TrackerGaze> gaze_;
  // The dwell animation window and the click engine's way to it; they outlive the frame thread.
  std::unique_ptr<DwellAnimationWindow> dwellAnimation_;
  std::unique_ptr<DwellAnimationLink> dwellAnimationLink_;
  // The click sound of the blink feedback and of dwell clicks; it outlives the frame thread.
  std::unique_ptr<ClickSound> clickSound_;
  ExchangeCalibrationGate calibrationGate_;
  // The click registration a client program left in the exchange library.
  SondrelClickRegistration clickRegistration_;
  VideoCapCameraControl cameraControl_;
  Sondrel2DisplayScaling displayScaling_;
  std::unique_ptr<FrameThread> frameThread_;
  // The full-size image window's host and the calibration work while the main window runs.
  std::unique_ptr<MainDialogFullSizeImage> fullSizeImage_;
  MainDialogCalibration* calibrationWork_ = nullptr;
  // While the main window runs (from just before it is made): whether a display loss shuts the
  // tracker down in order, and the window once it exists.
  bool mainWindowRuns_ = false;
  CEyeTrackerDlg* shownWindow_ = nullptr;
  // The eye centres stored before a calibration, which the full-size image window draws.
  StoredEyeCentres storedEyeCentres_;
  bool shutDown_ = false;
  bool restartRequested_ = false;
};

}  // namespace vistrel
