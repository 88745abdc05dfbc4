// The tracker's start-up in its fixed order, the main window's run and the tear-down.
#include "CEyeTrackerApp.h"

#include <SondrelAPI.h>

#include <QCheckBox>
#include <QCursor>
#include <QMessageBox>
#include <chrono>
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
#include "platform/x11/ActiveWindow.h"
#include "platform/x11/TerminationSignals.h"
#include "platform/x11/WindowMessageFilter.h"
#include "platform/x11/WindowSearch.h"
#include "platform/x11/X11Display.h"

namespace vistrel {
namespace {

std::int32_t CameraFrameCounter() { return ProcessVideoCap().frameCounter(); }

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
      userSettings_(ProcessSettingsStore(), {}),
      frameCamera_(ProcessVideoCap()),
      cameraControl_(ProcessVideoCap()),
      displayScaling_(ProcessSondrel2()) {
  OptionExchangeLinks links;
  links.records = &optionRecords_;
  links.device = &deviceOptions_;
  links.target = &ProcessWindowStack();
  links.applyPriority = [this](std::int32_t priority) {
    if (frameThread_) frameThread_->SetPriority(priority);
  };
  links.reapplyCamera = [] {
    CVideoCap& camera = ProcessVideoCap();
    if (!camera.hardwareReady()) return;
    const int index = camera.currentIndex();
    camera.SetCameraStrobe(index);
    camera.SetCameraGainMethod(index);
    camera.SetCameraRate(index);
  };
  optionExchange_.SetLinks(std::move(links));
  ProcessImageDraw().SetDisplayScaling(&displayScaling_);
}

CEyeTrackerApp::~CEyeTrackerApp() {
  // The frame thread goes with this object; later lines carry the frame count alone.
  ProcessLog().SetFrameInfoSource([] { return LogFrameInfo{CameraFrameCounter(), 0.0}; });
}

int CEyeTrackerApp::InitInstance(const std::vector<std::string>& arguments) {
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

  ReadStartupFileAndLanguage();
  CheckExchangeLibraryVersion();
  ApplyDeviceDebugSettings();
  InitializeCamera();
  cameraSerialNumber_ = ProcessVideoCap().ReadCameraSerialNumber();
  SetSerialNumber(static_cast<std::int32_t>(cameraSerialNumber_));
  MakeCurrentUserText();
  SetUpHardware();

  userSettings_.SetEnvironment(SettingsEnvironment());
  userSettings_.LoadUserSettings(
      folders_.dataFolder, "Settings_" + startupValues_.currentUserName + ".txt", liveOptions_);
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
  FrameThreadLinks links;
  links.camera = &frameCamera_;
  links.processor = &gaze_->processing();
  links.clicks = &gaze_->clicks();
  links.calibration = &calibrationGate_;
  links.options = &optionExchange_;
  links.target = &ProcessWindowStack();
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
  if (CreateNamedMutex()) return false;
  platform::X11Display display;
  const platform::WindowId window = platform::findTopLevelWindowByTitle(display, kMainWindowTitle);
  if (window != platform::kNoWindow) platform::activateWindow(display, window);
  return true;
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
  MainDialogLinks links;
  links.frameThread = frameThread_.get();
  links.options = &optionExchange_;
  links.camera = &cameraControl_;
  links.eyeControlFlag = &GetEnableEyeControlRef();
  links.screen = ScreenGeometry{Display_GetSizeXPix(), Display_GetSizeYPix(), Display_GetSizeXMM(),
                                Display_GetSizeYMM()};
  links.currentUserText = [this] { return currentUserText_; };
  links.hidden = commandLine_.hidden;
  links.zoomLock = startupValues_.startupClickConfirm != 0;
  links.saveAllSettings = [this](bool zoomLock, bool) { SaveAllSettings(zoomLock); };
  links.runExitConfirmation = [](QWidget* parent) { return CExit(parent).exec(); };
  links.runAbout = [this](QWidget* parent) { CAbout(cameraSerialNumber_, parent).exec(); };
  links.setMainWindowState = [](std::int32_t state) { SetMWState(state); };
  links.AC304 = userSettings_.featureFlags().AC304;
  // The calibration work (Calibrate, remote-control messages, keeping a client's calibration)
  // exists once the window does.
  MainDialogCalibration* calibration = nullptr;
  links.runSettingsSheet = [this, &calibration](QWidget* parent) {
    return RunSettingsSheet(parent, calibration);
  };
  links.playClickSound = [this] { clickSound_->Play(); };
  links.clickRegistration = [] {
    ClickRegistration r;
    GetRegisteredClickEvent(r.window, r.singleClickMessage, r.doubleClickMessage);
    return r;
  };
  links.runFullSizeImage = [this](QWidget* parent) { OpenFullSizeImage(parent, true); };
  links.runCalibrate = [&calibration](QWidget*) {
    if (calibration != nullptr) calibration->Calibrate();
  };
  links.runCalibrationUpdate = [&calibration](QWidget*) {
    if (calibration != nullptr) calibration->RunCalibrationUpdate();
  };
  CEyeTrackerDlg window(std::move(links));
  platform::WindowMessageFilter windowMessages;
  fullSizeImage_ =
      std::make_unique<MainDialogFullSizeImage>(FullSizeImageLinks(window, windowMessages));
  MainDialogCalibration calibrationWork(windowMessages, *calibrations_,
                                        startupValues_.currentUserName, CalibrationLinks(window),
                                        &window);
  calibration = &calibrationWork;
  // SIGTERM (the session ends, the system shuts down) and SIGINT end the program as the remote
  // end message does, from whatever window is open, with the settings saved; a second one ends
  // it at once.
  platform::TerminationSignals termination;
  QObject::connect(&termination, &platform::TerminationSignals::terminationRequested, &window,
                   [&window] { window.EndProgram(); });
  window.RunModal();
  calibration = nullptr;
  fullSizeImage_.reset();
  // The window's end was the orderly shutdown: frame thread, camera, settings, log.
  shutDown_ = true;
  restartRequested_ = window.restartRequested();
}

int CEyeTrackerApp::RunSettingsSheet(QWidget* parent, MainDialogCalibration* calibration) {
  CEyeTrackerDlg* window = CEyeTrackerDlg::mainWindow();
  if (window == nullptr) return Settings::kResultCancel;
  MainDialogSheetLinks hostLinks;
  hostLinks.stack = &ProcessWindowStack();
  hostLinks.display = &ProcessImageDraw();
  hostLinks.actions = &window->frameActions();
  hostLinks.options = &optionExchange_;
  hostLinks.saveAllSettings = [this, window] { SaveAllSettings(window->toolState().zoomLock); };
  hostLinks.setCurrentUserText = [this](const std::string& text) { currentUserText_ = text; };
  hostLinks.frameThread = frameThread_.get();
  MainDialogSheetHost host(liveOptions_, startupValues_, events_, ProcessVideoCap(),
                           ProcessSondrel2(), std::move(hostLinks));
  TrackerPageLinks pageLinks;
  pageLinks.frameThread = frameThread_.get();
  pageLinks.options = &optionExchange_;
  pageLinks.display = &ProcessImageDraw();
  pageLinks.imageBuffers = &imageBuffers_;
  pageLinks.userSettings = &userSettings_;
  pageLinks.frameInHand = [&host] { return host.frameInHand(); };
  pageLinks.showFullSizeImage = [this](QWidget& page) { OpenFullSizeImage(&page, true); };
  pageLinks.runCalibrationScreen = [calibration](QWidget& page, const CalibrationSetup& setup,
                                                 const EyeScores& previous,
                                                 const std::string& user) {
    if (calibration == nullptr) return -1;
    return calibration->RunSettingsPageCalibration(&page, setup, previous, user);
  };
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
  Settings sheet(context, parent);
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
  links.calibrationAccepted = [&window] {
    // Eye control on through the check box, so the dialog's own eye-control update runs.
    if (auto* check = window.findChild<QCheckBox*>("IDC_EnableEyeControl")) check->setChecked(true);
    window.OnEnableEyeControl();
    window.OnEyeTools();
  };
  links.remote.endProgram = [&window] { window.EndProgram(); };
  links.remote.zoomBox = [&window](int index) { return window.zoomBox(index); };
  links.remote.openFullSizeImage = [this, &window] { OpenFullSizeImage(&window, true); };
  links.measureEyes = [this] { MeasureEyes(); };
  links.frames = [this, &window] {
    CalibrationFrameLinks frames;
    frames.stack = &ProcessWindowStack();
    frames.actions = &window.frameActions();
    frames.display = &ProcessImageDraw();
    const LiveOptions options = optionExchange_.Snapshot();
    frames.displayOptions = {options.processing.Processing_EnableDisplay != 0,
                             options.processing.Processing_EyesToProcess, 0};
    // While the target screen is shown no dwell completes; its dialogs are clicked by gaze.
    frames.targetScreenShown = [this](bool shown) {
      if (gaze_) gaze_->clicks().SetCalibrationScreenOpen(shown);
    };
    frames.cameraState = [this] { return ParkedCameraState(); };
    // The error dialog's View Full Size buttons: the live image, or its error image frozen.
    frames.viewLiveFullSize = [this](QWidget& parent) { OpenFullSizeImage(&parent, true); };
    frames.viewFrozenFullSize = [this](QWidget& parent, const FrameImage& image,
                                       const FrameReport& report) {
      ProcessFrozenFrame() = FrozenFrame{image, report, std::nullopt};
      OpenFullSizeImage(&parent, false);
    };
    return frames;
  };
  if (userSettings_.featureFlags().AC105) {
    links.targetImageTiff = TiffAvailable(ProcessTiff());
    links.writeTargetImage = [this](const std::string& fileName, const FrameImage& image) {
      WriteCalibrationTargetImage(fileName, image);
    };
  }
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
  ProcessStoredEyeCentres() =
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
  links.stack = &ProcessWindowStack();
  links.display = &ProcessImageDraw();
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
  links.eyeCircles = [] {
    const CImageProc& processor = ProcessImageProc();
    const StoredEyeCentres& stored = ProcessStoredEyeCentres();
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
  WriteStartupFile(folders_.dataFolder, startupValues_);
  userSettings_.SaveSettings(folders_.dataFolder, "Settings_" + startupValues_.currentUserName,
                             startDisabled_.ForSaving(optionExchange_.Snapshot()));
}

void CEyeTrackerApp::UnloadDeviceLibrary() { ProcessSondrel2().Unbind(); }

}  // namespace vistrel
