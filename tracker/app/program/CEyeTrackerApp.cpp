// The tracker's start-up in its fixed order, the main window's run and the tear-down.
#include "CEyeTrackerApp.h"

#include <SondrelAPI.h>

#include <QCheckBox>
#include <QCursor>
#include <QMessageBox>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "CAbout.h"
#include "CConfigVS.h"
#include "CError2.h"
#include "CExit.h"
#include "CEyeTrackerDlg.h"
#include "CImageDraw.h"
#include "CImageProc.h"
#include "CLanguageSelect.h"
#include "CVideoCap.h"
#include "CalibrationScreenState.h"
#include "Clock.h"
#include "EyeMeasurement.h"
#include "FatalExit.h"
#include "FatalMessages.h"
#include "FrameThreadLog.h"
#include "FrameThreadPark.h"
#include "FrozenFrame.h"
#include "FullSizeImageGeometry.h"
#include "ImageFileState.h"
#include "ImageFiles.h"
#include "InitImageProcessor.h"
#include "Languages.h"
#include "Log.h"
#include "MainDialogCalibration.h"
#include "MainDialogFullSizeImage.h"
#include "MainDialogSheetHost.h"
#include "MouseInput.h"
#include "OptionsMutex.h"
#include "ProgramRestart.h"
#include "ReadStartupFile.h"
#include "Settings.h"
#include "SettingsStore.h"
#include "Sondrel2Binding.h"
#include "StoredEyeCentres.h"
#include "TiffClass.h"
#include "TrackerPageServices.h"
#include "VersionStrings.h"
#include "WindowStack.h"
#include "platform/DataFolders.h"
#include "platform/IpcName.h"
#include "platform/NamedMutex.h"
#include "platform/SharedSection.h"
#include "platform/x11/ActiveWindow.h"
#include "platform/x11/DisplayLossEnd.h"
#include "platform/x11/TerminationSignals.h"
#include "platform/x11/WindowMessageFilter.h"
#include "platform/x11/WindowSearch.h"
#include "platform/x11/X11Display.h"

namespace vistrel {
namespace {

std::int32_t CameraFrameCounter() { return ProcessVideoCap().frameCounter(); }

// The exchange library's tracker mark: the named mutex the running tracker holds.
constexpr const char* kTrackerMarkName = "{Sondrel}-{Morvane}";

// The exchange's shared block; clients reach the tracker only through it.
constexpr const char* kSharedBlockName = "SondrelAPIDLL";
// The longest name of the exchange's objects (a scoped mutex's): a prefix that leaves room for
// it leaves room for all of them.
constexpr const char* kLongestExchangeName =
    "MorvaneLibAutoMutex-SondrelAPI_SharedMem_Message_Buffer_Mutex";

// The exit code of a start whose names cannot be used: something that is not the tracker's own
// stands at the tracker mark's name, the mark cannot be made, or the run's prefix leaves no
// room for the names.
constexpr int kExitNamesUnusable = 11;
// How often a start looks again at a tracker mark whose holder ended while it looked.
constexpr int kMarkAttempts = 5;

// Shows a message before a start-up failure ends the program, unless hidden.
void ShowStartupError(bool hidden, const std::string& text) {
  if (hidden) return;
  QMessageBox::critical(nullptr, CEyeTrackerApp::kMainWindowTitle, QString::fromStdString(text));
}

// The text cut to at most maxBytes bytes, never inside a UTF-8 character.
std::string CutUtf8(std::string text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t end = maxBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

}  // namespace

CEyeTrackerApp::CEyeTrackerApp()
    : deviceCalibrationFiles_(ProcessSondrel2()),
      deviceOptions_(ProcessSondrel2(), &startupValues_.videoCap),
      optionExchange_(liveOptions_, OptionsMutex(), {}),
      userSettings_(settingsStore_, {}),
      frameCamera_(ProcessVideoCap()),
      cameraControl_(ProcessVideoCap()),
      displayScaling_(ProcessSondrel2()) {
  OptionExchangeLinks links;
  links.records = &optionRecords_;
  links.device = &deviceOptions_;
  links.target = &windowStack_;
  links.follower = this;
  optionExchange_.SetLinks(std::move(links));
  display_.SetDisplayScaling(&displayScaling_);
}

void CEyeTrackerApp::ApplyProcessPriority(std::int32_t processPriority) {
  if (frameThread_) frameThread_->SetPriority(processPriority);
}

void CEyeTrackerApp::ReapplyCameraOptions() { ProcessVideoCap().ReapplyOptions(); }

CEyeTrackerApp::~CEyeTrackerApp() {
  // The frame thread goes with this object; later lines carry the frame count alone.
  ProcessLog().SetFrameInfoSource([] { return LogFrameInfo{CameraFrameCounter(), 0.0}; });
}

int CEyeTrackerApp::InitInstance(const std::vector<std::string>& arguments) {
  // When the display goes away, Qt ends the process with exit() from the event loop of whatever
  // window shows, also a start-up message or dialog: the static destructors would then run under
  // the camera libraries loaded since, whose own statics are gone by then. Armed for the whole
  // run, the tracker ends as EndWithoutDisplay says instead, with exit code 12.
  const platform::DisplayLossEnd displayLoss(
      kExitDisplayLost, [this](bool mayTouch) { EndWithoutDisplay(mayTouch); });
  BindSondrel2();

  folders_ = ChooseTrackerFolders();
  calibrations_.emplace(folders_.dataFolder, calibrationEngine_, deviceCalibrationFiles_);
  ProcessLog().SetFolder(folders_.dataFolder);
  ProcessLog().SetProductVersion(GetProductVersionString());
  // The frame rate joins the frame count once the frame thread runs.
  ProcessLog().SetFrameInfoSource([] { return LogFrameInfo{CameraFrameCounter(), 0.0}; });

  if (RefuseSecondCopy()) return 0;

  SetDeviceLibraryLogPath();
  commandLine_ = ScanCommandLine(arguments, [](int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  });
  InstallFatalMessages(commandLine_.hidden);
  LogMessage("First Line");
  TellUnreachableExchange();

  ReadStartupFileAndLanguage();
  CheckExchangeLibraryVersion();
  ApplyDeviceDebugSettings();
  InitializeCamera();
  cameraSerialNumber_ = ProcessVideoCap().ReadCameraSerialNumber();
  SetSerialNumber(static_cast<std::int32_t>(cameraSerialNumber_));
  MakeCurrentUserText();
  SetUpHardware();

  userSettings_.SetEnvironment(SettingsEnvironment());
  settingsUser_ = startupValues_.currentUserName;
  userSettings_.LoadUserSettings(folders_.dataFolder, "Settings_" + settingsUser_ + ".txt",
                                 liveOptions_);
  LoadCalibrations();
  GetEnableEyeControlRef() = startupValues_.startupEyeControl != 0 ? 1 : 0;
  AllocateImageBuffers();
  if (commandLine_.startDisabled) startDisabled_.Apply(liveOptions_);
  optionExchange_.PublishOptions();
  ApplyDeviceDebugSettings();
  liveOptions_.CustomParams_UserDistance = startupValues_.videoCap.Distance;

  gaze_ = std::make_unique<TrackerGaze>(
      folders_.calibrationFolder, ProcessImageProc(), userSettings_.featureFlags(),
      ProcessVideoCap().currentRow().kind == kDeviceSumix, [] { return GetTimeMs(false); },
      [this] { return frameThread_ && frameThread_->eyeControlChecked(); });
  // The calibration-data recorder (AC109) learns from the calibration screens whether a run is
  // recorded and which target is sampled.
  gaze_->results().SetRecordingSource(CurrentCalibrationRecording);
  // The output lines go to the camera in use (from the frame thread, which owns the camera).
  gaze_->outputLines().SetCameraWrites(
      [](std::uint32_t address, std::uint32_t value) {
        ProcessVideoCap().WriteOutputLineRegister(address, value);
      },
      [](std::uint8_t value) { ProcessVideoCap().WriteOutputLineExpander(value); });
  // The dwell animation the click engine drives from the frame thread.
  dwellAnimation_ = std::make_unique<DwellAnimationWindow>();
  dwellAnimation_->Initialise(QCursor::pos());
  dwellAnimationLink_ = std::make_unique<DwellAnimationLink>(dwellAnimation_.get());
  gaze_->engine().SetAnimation(dwellAnimationLink_.get());
  // The dwell click's sound, queued from the frame thread to this thread.
  clickSound_ = std::make_unique<ClickSound>();
  gaze_->engine().SetClickSound([sound = clickSound_.get()] { sound->PlayFromAnyThread(); });
  // A dwell clicks only the window it rested on.
  gaze_->engine().SetWindowAt([this](LPoint screen) { return frameWindowAt_(screen); });
  FrameThreadLinks links;
  links.camera = &frameCamera_;
  links.processor = &gaze_->processing();
  links.clicks = &gaze_->clicks();
  links.calibration = &calibrationGate_;
  links.options = &optionExchange_;
  links.target = &windowStack_;
  links.clock = &clock_;
  links.cursor = &frameCursor_;
  links.dwellPointStays = userSettings_.featureFlags().AC304;
  frameThread_ = std::make_unique<FrameThread>(events_, std::move(links));
  ProcessLog().SetFrameInfoSource(FrameThreadLogInfo(CameraFrameCounter, *frameThread_));
  frameThread_->Start();

  RunMainWindow();
  ShutDown(false);
  UnloadDeviceLibrary();
  if (restartRequested_) RestartProgram(arguments);
  return 0;
}

bool CEyeTrackerApp::RefuseSecondCopy() {
  if (!platform::ipcPrefixLeavesRoomFor(
          {kTrackerMarkName, kSharedBlockName, kLongestExchangeName})) {
    const char* prefix = std::getenv(platform::kIpcPrefixVariable);
    const std::size_t length = prefix != nullptr ? std::strlen(prefix) : 0;
    StopForUnusableNames("the run's prefix " + std::string(platform::kIpcPrefixVariable) + " (" +
                             std::to_string(length) +
                             " characters) is too long for the names of its objects",
                         "Choose a shorter prefix, then start Vistrel again.");
  }
  for (int attempt = 0; attempt < kMarkAttempts; ++attempt) {
    if (CreateNamedMutex()) return false;
    const platform::NamedMutex mark = platform::NamedMutex::openExisting(kTrackerMarkName);
    switch (mark.status()) {
      case platform::OpenStatus::OpenedExisting: {
        // Another tracker holds the mark: it comes to the front, and this copy ends.
        platform::X11Display display;
        const platform::WindowId window =
            platform::findTopLevelWindowByTitle(display, kMainWindowTitle);
        if (window != platform::kNoWindow) platform::activateWindow(display, window);
        return true;
      }
      case platform::OpenStatus::NotFound:
        continue;  // the other tracker ended meanwhile: try again to become the tracker
      case platform::OpenStatus::ForeignObject:
        // Not another tracker but something else under the mark's name (where the objects lie
        // in /dev/shm, which anyone may write): nothing would start, so the person is told what
        // stands in the way and whose it is rather than left without a word.
        StopForUnusableNames("its tracker mark is not its own: " + mark.refusal(),
                             "Ask its owner or the administrator to remove it, then start "
                             "Vistrel again.");
      case platform::OpenStatus::Created:
      case platform::OpenStatus::InvalidName:
      case platform::OpenStatus::Failed:
        break;
    }
    break;
  }
  StopForUnusableNames("it cannot make its tracker mark",
                       "Make sure that the system's shared memory can be used, then start "
                       "Vistrel again.");
}

void CEyeTrackerApp::StopForUnusableNames(const std::string& reason, const std::string& advice) {
  LogMessage("First Line");  // starts the session, as every start does
  LogMessage("**** Vistrel cannot start: " + reason);
  ShowStartupError(false, "Vistrel cannot start: " + reason + ".\n\n" + advice);
  FatalExit(kExitNamesUnusable);
}

void CEyeTrackerApp::TellUnreachableExchange() {
  const platform::SharedSection block =
      platform::SharedSection::openExisting(kSharedBlockName, sizeof(std::uint64_t));
  if (block.status() == platform::OpenStatus::OpenedExisting) return;
  const std::string reason = block.status() == platform::OpenStatus::ForeignObject
                                 ? "its shared block is not its own: " + block.refusal()
                                 : "its shared block cannot be made";
  LogMessage("**** Vistrel runs, but no other program can reach it: " + reason);
  ShowStartupError(
      commandLine_.hidden,
      "Vistrel runs, but no other program (Ravix, the calibration) can reach it: " + reason +
          ".\n\nAsk its owner or the administrator to remove it, then start "
          "Vistrel again.");
}

void CEyeTrackerApp::SetDeviceLibraryLogPath() {
  Sondrel2Binding& binding = ProcessSondrel2();
  if (!binding.isBound()) return;
  const int settings = binding.SettingsContainer();
  if (settings == 0) return;
  const std::string path = (folders_.dataFolder / "Sondrel2Log.txt").string();
  binding.entries().SondrelSettings_SetValueString(settings, "SystemLogFilePath", path.c_str());
  binding.entries().SondrelAPI_ImportSettings(settings);
}

UserSettingsEnvironment CEyeTrackerApp::SettingsEnvironment() {
  return UserSettingsEnvironment{folders_.commonDataFolder, folders_.calibrationFolder,
                                 &startupValues_.videoCap,
                                 ProcessSondrel2().isBound() ? &deviceSettingsLink_ : nullptr};
}

void CEyeTrackerApp::ReadStartupFileAndLanguage() {
  userSettings_.SetEnvironment(SettingsEnvironment());
  StartupContext context{folders_.dataFolder,
                         startupValues_,
                         ProcessLanguages(),
                         userSettings_,
                         liveOptions_,
                         commandLine_.hidden,
                         nullptr,
                         nullptr};
  context.selectLanguage = [] {
    CLanguageSelect dialog(LanguageFolder());
    LanguageChoice choice;
    choice.chosen = dialog.RunModal() == CLanguageSelect::kResultOk;
    choice.defaultLanguagePath = dialog.defaultLanguagePath();
    choice.selectedLanguagePath = dialog.selectedLanguagePath();
    return choice;
  };
  context.publishOptions = [this] { optionExchange_.PublishOptions(); };

  switch (ReadStartupFile(context)) {
    case StartupReadResult::kRead:
      LogMessage("Startup File: Found");
      break;
    case StartupReadResult::kCannotOpen:
      startupValuesUnread_ = startupValues_;
      LogMessage("Startup File: Not Found - continue");
      break;
    case StartupReadResult::kNoLanguageHidden:
      LogMessage("Startup File: No language selected and all windows hidden - continue.");
      break;
    case StartupReadResult::kNoLanguageExited:
      LogMessage("Startup File: No language selected. User exited.");
      FatalExit(1);
  }
}

void CEyeTrackerApp::CheckExchangeLibraryVersion() {
  if (GetSDKVersion() == kSdkVersion) return;
  if (!commandLine_.hidden) {
    CError2 dialog("SondrelAPI.dll - Wrong Version Number");
    dialog.exec();
  }
  FatalExit(2);
}

void CEyeTrackerApp::ApplyDeviceDebugSettings() {
  Sondrel2Binding& binding = ProcessSondrel2();
  if (!binding.isBound()) return;
  const int settings = binding.SettingsContainer();
  if (settings == 0) return;
  const std::string path = (folders_.dataFolder / "Sondrel2DebugSettings.txt").string();
  const Sondrel2Entries& entries = binding.entries();
  entries.SondrelSettings_Load(path.c_str(), settings);
  entries.SondrelAPI_ImportSettings(settings);
  entries.SondrelDevice_ImportSettings(binding.device(), settings);
}

void CEyeTrackerApp::InitializeCamera() {
  CVideoCap& camera = ProcessVideoCap();
  CameraEnvironment environment;
  environment.options = &liveOptions_;
  environment.stored = &startupValues_.videoCap;
  environment.hidden = commandLine_.hidden;
  environment.runVideoHardwareDialog = [this, &camera] {
    return RunVideoHardwareDialog(camera, liveOptions_, startupValues_.videoCap);
  };
  camera.SetEnvironment(std::move(environment));
  if (camera.InitializeCamera()) return;
  ShowStartupError(commandLine_.hidden, "No camera could be initialized. Vistrel will end now.");
  FatalExit(3);
}

void CEyeTrackerApp::MakeCurrentUserText() {
  currentUserText_ = CutUtf8(
      GetLanguageText("Messages", "CurrentUserPrefix") + " " + startupValues_.currentUserName,
      kMaxCurrentUserTextBytes);
}

void CEyeTrackerApp::SetUpHardware() {
  LogMessage("Begin Hardware Setup");
  const int result = ProcessVideoCap().SetupHardware();
  switch (result) {
    case kHardwareReady:
      LogMessage("Hardware Setup Completed");
      return;
    case kHardwareConnectFailed:
      LogMessage("    Hardware Failed. Current device present, but unable to connect.");
      break;
    case kHardwareCancelled:
      LogMessage("    Hardware Failed. Configuration canceled by user.");
      break;
    case kHardwareChoiceConnectFailed:
      LogMessage("    Hardware Failed. Camera selected by user but unable to connect.");
      break;
    default:
      break;
  }
  FatalExit(6);
}

void CEyeTrackerApp::LoadCalibrations() { calibrations_->Load(startupValues_.currentUserName); }

void CEyeTrackerApp::AllocateImageBuffers() {
  if (!imageBuffers_.Allocate()) LogMessage("**** Image buffers cannot be allocated");
  ProcessVideoCap().SetWorkImage(imageBuffers_.buffer(0));
  InitImageProcessor(ProcessVideoCap());
}

void CEyeTrackerApp::RunMainWindow() {
  // From here a display loss ends the tracker as the window's end does (EndWithoutDisplay), also
  // while the window is being built, which may show itself.
  mainWindowRuns_ = true;
  MainDialogLinks links;
  links.frameThread = frameThread_.get();
  links.options = &optionExchange_;
  links.camera = &cameraControl_;
  links.program = this;
  links.eyeControlFlag = &GetEnableEyeControlRef();
  links.stack = &windowStack_;
  links.display = &display_;
  links.languages = &ProcessLanguages();
  links.screen = ScreenGeometry{Display_GetSizeXPix(), Display_GetSizeYPix(), Display_GetSizeXMM(),
                                Display_GetSizeYMM()};
  links.clickRegistration = &clickRegistration_;
  links.clickSound = clickSound_.get();
  links.hidden = commandLine_.hidden;
  links.zoomLock = startupValues_.startupClickConfirm != 0;
  links.AC304 = userSettings_.featureFlags().AC304;
  CEyeTrackerDlg window(std::move(links));
  shownWindow_ = &window;
  // Clients learn that the window runs hidden.
  if (commandLine_.hidden) SetMWState(3);
  platform::WindowMessageFilter windowMessages;
  fullSizeImage_ =
      std::make_unique<MainDialogFullSizeImage>(FullSizeImageLinks(window, windowMessages));
  // The calibration work (Calibrate, remote-control messages, keeping a client's calibration)
  // exists once the window does.
  MainDialogCalibration calibrationWork(windowMessages, *calibrations_,
                                        startupValues_.currentUserName, CalibrationLinks(window),
                                        &window);
  calibrationWork_ = &calibrationWork;
  QObject::connect(&window, &CEyeTrackerDlg::calibrateRequested, &calibrationWork,
                   &MainDialogCalibration::Calibrate);
  QObject::connect(&window, &CEyeTrackerDlg::calibrationUpdateRequested, &calibrationWork,
                   &MainDialogCalibration::RunCalibrationUpdate);
  QObject::connect(&window, &CEyeTrackerDlg::fullSizeImageRequested, &window,
                   [this, &window] { OpenFullSizeImage(&window, true); });
  QObject::connect(&calibrationWork, &MainDialogCalibration::fullSizeImageRequested, &window,
                   [this, &window] { OpenFullSizeImage(&window, true); });
  QObject::connect(&calibrationWork, &MainDialogCalibration::endProgramRequested, &window,
                   &CEyeTrackerDlg::EndProgram);
  QObject::connect(&calibrationWork, &MainDialogCalibration::calibrationStarting, &window,
                   [this] { MeasureEyes(); });
  // While the target screen is shown no dwell completes; its dialogs are clicked by gaze.
  QObject::connect(&calibrationWork, &MainDialogCalibration::targetScreenShown, &window,
                   [this](bool shown) { gaze_->clicks().SetCalibrationScreenOpen(shown); });
  QObject::connect(&calibrationWork, &MainDialogCalibration::calibrationAccepted, &window,
                   [&window] {
                     // Eye control on through the check box, so the dialog's own eye-control
                     // update runs.
                     if (auto* check = window.findChild<QCheckBox*>("IDC_EnableEyeControl")) {
                       check->setChecked(true);
                     }
                     window.OnEnableEyeControl();
                     window.OnEyeTools();
                   });
  QObject::connect(&window, &CEyeTrackerDlg::aboutRequested, &window,
                   [this, &window] { CAbout(cameraSerialNumber_, &window).exec(); });
  // SIGTERM (the session ends, the system shuts down) and SIGINT end the program as the remote
  // end message does, from whatever window is open, with the settings saved; a second one ends
  // it at once.
  platform::TerminationSignals termination;
  QObject::connect(&termination, &platform::TerminationSignals::terminationRequested, &window,
                   [&window] { window.EndProgram(); });
  window.RunModal();
  shownWindow_ = nullptr;
  calibrationWork_ = nullptr;
  fullSizeImage_.reset();
  // The window's end was the orderly shutdown: frame thread, camera, settings, log.
  shutDown_ = true;
  restartRequested_ = window.restartRequested();
}

void CEyeTrackerApp::EndWithoutDisplay(bool mayTouchProgram) {
  if (!mayTouchProgram) {
    LogMessage("**** The display went away as the process ended: nothing is saved");
  } else if (mainWindowRuns_) {
    ShutDown(shownWindow_ != nullptr ? shownWindow_->toolState().zoomLock
                                     : startupValues_.startupClickConfirm != 0);
  }
  LogMessage("The display went away: Vistrel ends with exit code " +
             std::to_string(kExitDisplayLost));
}

int CEyeTrackerApp::ConfirmExit(QWidget& parent) { return CExit(&parent).exec(); }

void CEyeTrackerApp::SetCurrentUserText(const std::string& text) {
  currentUserText_ = text;
  // The settings sheet made another user current: that user's feature flags from now on, read
  // from the same files as at start (the options themselves the sheet has applied already).
  if (startupValues_.currentUserName == settingsUser_) return;
  settingsUser_ = startupValues_.currentUserName;
  LiveOptions unused = optionExchange_.Snapshot();
  userSettings_.LoadUserSettings(folders_.dataFolder, "Settings_" + settingsUser_ + ".txt", unused);
}

int CEyeTrackerApp::RunSettingsSheet(QWidget& parent) {
  CEyeTrackerDlg* window = CEyeTrackerDlg::mainWindow();
  if (window == nullptr) return Settings::kResultCancel;
  MainDialogSheetLinks hostLinks;
  hostLinks.stack = &windowStack_;
  hostLinks.display = &display_;
  hostLinks.actions = &window->frameActions();
  hostLinks.options = &optionExchange_;
  hostLinks.program = this;
  hostLinks.tools = &window->toolState();
  hostLinks.frameThread = frameThread_.get();
  MainDialogSheetHost host(liveOptions_, startupValues_, events_, ProcessVideoCap(),
                           ProcessSondrel2(), std::move(hostLinks));
  TrackerPageLinks pageLinks;
  pageLinks.frameThread = frameThread_.get();
  pageLinks.options = &optionExchange_;
  pageLinks.display = &display_;
  pageLinks.imageBuffers = &imageBuffers_;
  pageLinks.userSettings = &userSettings_;
  pageLinks.sheetHost = &host;
  pageLinks.storedEyeCentres = &storedEyeCentres_;
  pageLinks.fullSizeImage = fullSizeImage_.get();
  pageLinks.calibration = calibrationWork_;
  pageLinks.pagesMemory = &pagesMemory_;
  pageLinks.imageFolder = SavedImagesFolder(folders_.dataFolder);
  TrackerPageServices pageServices(ProcessVideoCap(), ProcessSondrel2(), ProcessTiff(),
                                   std::move(pageLinks));
  SettingsSheetContext context{liveOptions_,
                               startupValues_.currentUserName,
                               folders_.dataFolder,
                               SettingsEnvironment(),
                               sheetMemory_,
                               host,
                               *calibrations_,
                               ProcessLanguages(),
                               MakeSettingsPageMakers(pageServices)};
  Settings sheet(context, &parent);
  return sheet.DoModal();
}

MainDialogCalibrationLinks CEyeTrackerApp::CalibrationLinks(CEyeTrackerDlg& window) {
  MainDialogCalibrationLinks links;
  links.mainDialog = &window;
  links.settings = [this] {
    const LiveOptions options = optionExchange_.Snapshot();
    CalibrateCommandSettings settings;
    settings.startTarnwell = userSettings_.featureFlags().AC302;
    settings.programFolder = platform::programDir();
    settings.user = startupValues_.currentUserName;
    settings.greyLevel = userSettings_.featureFlags().calibrationGreyLevel;
    settings.setup = UserCalibrations::SetupFrom(options.calibration, options.processing,
                                                 CalibrationStartMode::kCalibrateButton);
    return settings;
  };
  links.zoomBoxes = {window.zoomBox(0), window.zoomBox(1), window.zoomBox(2)};
  links.frames = [this, &window] {
    CalibrationFrameLinks frames;
    frames.stack = &windowStack_;
    frames.actions = &window.frameActions();
    frames.display = &display_;
    const LiveOptions options = optionExchange_.Snapshot();
    frames.displayOptions = {options.processing.Processing_EnableDisplay != 0,
                             options.processing.Processing_EyesToProcess, 0};
    frames.cameraState = [this] { return ParkedCameraState(); };
    // The error dialog's View Full Size buttons: the live image, or its error image frozen.
    frames.fullSizeImage = fullSizeImage_.get();
    return frames;
  };
  links.targetImageTiff = [] { return TiffAvailable(ProcessTiff()); };
  links.writeTargetImage = [this](const std::string& fileName, const FrameImage& image) {
    WriteCalibrationTargetImage(fileName, image);
  };
  // The flag of the user current when the calibration starts (a user switch reads it again).
  links.saveTargetImages = [this] { return userSettings_.featureFlags().AC105; };
  return links;
}

void CEyeTrackerApp::MeasureEyes() {
  Sondrel2Binding& binding = ProcessSondrel2();
  if (!binding.isBound()) return;
  const double distanceCm = optionExchange_.Snapshot().CustomParams_UserDistance;
  if (const std::optional<EyeRadiiCm> radii = MeasureEyeRadii(binding, distanceCm)) {
    optionExchange_.Update([&](LiveOptions& options) { ApplyEyeRadii(*radii, options); });
    optionExchange_.PublishOptions();
  }
  // The frame thread fills the device frame record: it is read while the thread is parked.
  if (frameThread_) frameThread_->Park();
  const ImageScales& scales = ProcessImageProc().scales();
  storedEyeCentres_ =
      EyeCentresFromFrame(binding.frame(), scales.densityXPixPerMm, scales.densityYPixPerMm);
  if (frameThread_) frameThread_->Resume();
}

ImageFileCameraState CEyeTrackerApp::ParkedCameraState() {
  const FrameThreadPark parked(frameThread_.get());
  const CVideoCap& camera = ProcessVideoCap();
  const VideoCapSettings stored =
      camera.storedChoice() != nullptr ? *camera.storedChoice() : VideoCapSettings{};
  return CurrentImageFileCameraState(camera, stored, optionExchange_.Snapshot(),
                                     ProcessImageProc().focusValue());
}

void CEyeTrackerApp::WriteCalibrationTargetImage(const std::string& fileName,
                                                 const FrameImage& image) {
  if (image.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(folders_.calibrationFolder, error);
  const std::filesystem::path file = folders_.calibrationFolder / fileName;
  if (!SaveImageFile(ProcessTiff(), file, image.pixels.data(), image.widthPix, image.heightPix,
                     ParkedCameraState())) {
    LogMessage("**** The calibration image could not be written: " + file.string());
  }
}

MainDialogFullSizeImageLinks CEyeTrackerApp::FullSizeImageLinks(
    CEyeTrackerDlg& window, platform::WindowMessageFilter& messages) {
  MainDialogFullSizeImageLinks links;
  links.stack = &windowStack_;
  links.display = &display_;
  links.actions = &window.frameActions();
  links.options = &optionExchange_;
  links.frameThread = frameThread_.get();
  links.processor = &gaze_->processing();
  links.cameraImage = &ProcessVideoCap().image();
  links.reinitialiseProcessor = [] {
    if (ProcessVideoCap().storedChoice() != nullptr) InitImageProcessor(ProcessVideoCap());
  };
  links.binding = &ProcessSondrel2();
  links.imageBuffers = &imageBuffers_;
  links.messages = &messages;
  links.screenWidthPix = Display_GetSizeXPix();
  links.screenHeightPix = Display_GetSizeYPix();
  links.dataFolder = folders_.dataFolder;
  // A frame handler that outlasts the hand-over's wait runs beside the frame thread: the state
  // is read with the thread parked.
  links.cameraState = [this] { return ParkedCameraState(); };
  links.eyeCircles = [this] {
    const CImageProc& processor = ProcessImageProc();
    const StoredEyeCentres& stored = storedEyeCentres_;
    EyeCircleInputs inputs;
    for (int eye = 0; eye < 2; ++eye) {
      inputs.storedCentresMm[eye] = QPointF(stored.xMm[eye], stored.yMm[eye]);
    }
    inputs.eyeDistancePix = processor.deviceEyeDistancePix();
    inputs.radius1Mm = processor.deviceEyeRadiusLeftMm();
    inputs.radius2Mm = processor.deviceEyeRadiusRightMm();
    return inputs;
  };
  return links;
}

int CEyeTrackerApp::OpenFullSizeImage(QWidget* parent, bool live) {
  if (!fullSizeImage_) return -1;
  return fullSizeImage_->Open(parent, live);
}

void CEyeTrackerApp::ShutDown(bool zoomLock) {
  if (shutDown_) return;
  shutDown_ = true;
  if (frameThread_) {
    frameThread_->Shutdown([] { ProcessVideoCap().StopCamera(ProcessVideoCap().currentIndex()); });
  }
  SaveAllSettings(zoomLock);
  LogMessage("On Destroy Called");
}

void CEyeTrackerApp::SaveAllSettings(bool zoomLock) {
  startupValues_.startupClickConfirm = zoomLock ? 1 : 0;
  startupValues_.startupEyeControl = GetEnableEyeControlRef() != 0 ? 1 : 0;
  WriteStartupFileAtExit(folders_.dataFolder, startupValues_, startupValuesUnread_);
  userSettings_.SaveSettings(folders_.dataFolder, "Settings_" + startupValues_.currentUserName,
                             startDisabled_.ForSaving(optionExchange_.Snapshot()));
}

void CEyeTrackerApp::UnloadDeviceLibrary() { ProcessSondrel2().Unbind(); }

}  // namespace vistrel
