// The settings sheet as the running tracker opens it over its main dialog: a real frame thread
// (over the frame thread's test stand-ins) hands its frames through the window stack to the
// sheet, whose calibration, camera, processing and labs pages are the real ones served by
// TrackerPageServices: the labs and camera pages show the frame thread's live statistics, the
// calibration page draws the live image, and Save Image writes the camera's current image
// through the program's file dialog. Also the file-dialog filters in Qt's form.
#include "TrackerPageServices.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <atomic>
#include <chrono>

#include "CEyeTrackerDlg.h"
#include "CImageDraw.h"
#include "EventLoopPollUntil.h"
#include "FrameThread.h"
#include "FrameThreadFakes.h"
#include "FullSizeImageOpener.h"
#include "ImageBuffers.h"
#include "ImageControl.h"
#include "ImageFiles.h"
#include "MainDialogSheetHost.h"
#include "MouseInput.h"
#include "OptionsMutex.h"
#include "ProcessClock.h"
#include "SettingsPage_Calibration.h"
#include "SettingsPage_Camera.h"
#include "SettingsPage_MorvaneLabs.h"
#include "SettingsPage_Processing.h"
#include "SettingsSheetFixture.h"
#include "StoredEyeCentres.h"
#include "TiffClass.h"
#include "WindowStack.h"

namespace vistrel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t kWidthPix = 64;
constexpr std::int32_t kHeightPix = 48;

using platform::testing::processEventsUntil;

// A camera whose own frame number rises with every grab (as the device library's does), so that
// the frame thread measures a camera rate.
class CountingCamera : public test::FakeCamera {
 public:
  CountingCamera() : FakeCamera(kWidthPix, kHeightPix) {}
  bool GrabNewImage() override {
    ++frames_;
    return FakeCamera::GrabNewImage();
  }
  bool CameraFrameIndex(std::int64_t& index) override {
    index = frames_.load();
    return true;
  }

 private:
  std::atomic<std::int64_t> frames_{0};
};

// Finds the left eye in every frame it processes.
class LeftEyeProcessor : public test::FakeProcessor {
 public:
  void ProcessFrame() override {
    FakeProcessor::ProcessFrame();
    ++found_;
  }
  void TakeFoundCounters(std::int32_t& left, std::int32_t& right) override {
    left = found_.exchange(0);
    right = 0;
  }

 private:
  std::atomic<std::int32_t> found_{0};
};

class StillCamera : public CameraControl {
 public:
  std::int32_t DeviceKind() override { return 6; }
  bool Stop() override { return true; }
  bool Initialize() override { return true; }
  bool Connect() override { return true; }
};

// Keeps the cursor and the buttons of the shared display out of the test.
class NoDesktop : public MouseDesktop {
 public:
  void MoveCursor(LPoint) override {}
  void SetButton(Button, bool) override {}
  bool PostMessage(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override {
    return true;
  }
  void WaitMs(int) override {}
  double NowMs() override { return 0.0; }
};

// The program that runs the main dialog: its settings sheet is the test's, nothing is saved and
// the program ends without asking.
class SheetProgram : public MainWindowProgram {
 public:
  explicit SheetProgram(std::function<int(QWidget&)> runSheet) : runSheet_(std::move(runSheet)) {}
  std::string CurrentUserText() const override { return {}; }
  void SetCurrentUserText(const std::string&) override {}
  void SaveAllSettings(bool) override {}
  int RunSettingsSheet(QWidget& parent) override { return runSheet_(parent); }
  int ConfirmExit(QWidget&) override { return CEyeTrackerDlg::kExitConfirmed; }

 private:
  std::function<int(QWidget&)> runSheet_;
};

class TrackerPageServicesTest : public test::SettingsSheetTest {
 protected:
  TrackerPageServicesTest() {
    for (std::int32_t y = 0; y < kHeightPix; ++y) {
      for (std::int32_t x = 0; x < kWidthPix; ++x) {
        camera_.pixels()[y * kWidthPix + x] = static_cast<std::uint8_t>(40 + x * 3 + y);
      }
    }
    // The camera layer's current image is the one the frame thread grabs.
    startup_.videoCap.CurrentDevID = kRowDragonfly2Sxga;
    startup_.videoCap.FOVXMM = 165.0;
    startup_.videoCap.FOVYMM = 123.7;
    CVideoCap& layer = ProcessVideoCap();
    layer.SetEnvironment({&live_, &startup_.videoCap, true, {}});
    layer.image().widthPix = kWidthPix;
    layer.image().heightPix = kHeightPix;
    layer.image().processing = layer.image().display = camera_.pixels().data();
    EXPECT_TRUE(buffers_.Allocate());

    OptionExchangeLinks optionLinks;
    optionLinks.records = &records_;
    optionLinks.target = &stack_;
    options_.SetLinks(optionLinks);
    thread_ = std::make_unique<FrameThread>(
        events_, FrameThreadLinks{&camera_, &processor_, &clicks_, &calibration_, &options_,
                                  &stack_, &clock_});
  }
  ~TrackerPageServicesTest() override {
    dialog_.reset();
    thread_.reset();
    CVideoCap& layer = ProcessVideoCap();
    layer.image().display = nullptr;
    layer.image().processing = nullptr;
    layer.SetEnvironment({});
  }

  // The sheet over the main dialog, as the program opens it.
  int RunSheet(QWidget* parent) {
    MainDialogSheetLinks hostLinks;
    hostLinks.stack = &stack_;
    hostLinks.display = &display_;
    hostLinks.actions = &dialog_->frameActions();
    hostLinks.options = &options_;
    hostLinks.frameThread = thread_.get();
    MainDialogSheetHost host(live_, startup_, events_, ProcessVideoCap(), binding_,
                             std::move(hostLinks));
    TrackerPageLinks links;
    links.frameThread = thread_.get();
    links.options = &options_;
    links.display = &display_;
    links.imageBuffers = &buffers_;
    links.userSettings = &userSettings_;
    links.sheetHost = &host;
    links.storedEyeCentres = &storedEyeCentres_;
    links.fullSizeImage = &fullSizeImage_;
    links.pagesMemory = &pagesMemory_;
    links.imageFolder = data_ / "Vistrel_Images";
    TrackerPageServices services(ProcessVideoCap(), binding_, tiff_, std::move(links));
    SettingsSheetContext context{live_,
                                 startup_.currentUserName,
                                 data_,
                                 environment(),
                                 memory_,
                                 host,
                                 calibrations_,
                                 languages_,
                                 MakeSettingsPageMakers(services)};
    Settings sheet(context, parent);
    return sheet.DoModal();
  }

  CEyeTrackerDlg& OpenMainDialog() {
    MainDialogLinks links;
    links.frameThread = thread_.get();
    links.options = &options_;
    links.camera = &cameraControl_;
    links.program = &program_;
    links.eyeControlFlag = &eyeControlFlag_;
    const QSize screen = QGuiApplication::primaryScreen()->size();
    links.screen = ScreenGeometry{screen.width(), screen.height(), 285.0, 215.0};
    links.stack = &stack_;
    links.display = &display_;
    links.mouse = &mouse_;
    links.languages = &languages_;
    dialog_ = std::make_unique<CEyeTrackerDlg>(std::move(links));
    dialog_->show();
    thread_->Start();
    EXPECT_TRUE(processEventsUntil(
        "three frames shown", [&] { return dialog_->framesShown() > 2; }, 20s));
    return *dialog_;
  }

  // The page with this language section, shown as the user chooses its tab.
  template <typename Page>
  static Page* ShowTab(Settings& sheet, const char* section) {
    for (int index = 0; index < sheet.pageCount(); ++index) {
      if (sheet.page(index)->sectionName() != section) continue;
      sheet.tabs()->setCurrentIndex(index);
      return qobject_cast<Page*>(sheet.page(index));
    }
    return nullptr;
  }
  static QString Text(QWidget& page, const char* name) {
    auto* label = page.findChild<QLabel*>(name);
    return label != nullptr ? label->text() : QString("(no %1)").arg(name);
  }
  static bool ShowsTheCamera(const ImageControl& view) {
    const QImage& canvas = view.shownCanvas();
    for (int y = 0; y < canvas.height(); ++y) {
      for (int x = 0; x < canvas.width(); ++x) {
        if (qGray(canvas.pixel(x, y)) >= 40) return true;
      }
    }
    return false;
  }

  test::FakeRecords records_;
  OptionExchange options_{live_, OptionsMutex(), {}};
  CountingCamera camera_;
  LeftEyeProcessor processor_;
  test::ScriptedClicks clicks_;
  test::FakeCalibration calibration_;
  CImageDraw display_{1'000'000};
  WindowStack stack_{display_};
  SystemProcessClock clock_;
  std::unique_ptr<FrameThread> thread_;
  StillCamera cameraControl_;
  NoDesktop desktop_;
  MouseInput mouse_{desktop_};
  std::int32_t eyeControlFlag_ = 0;
  ImageBuffers buffers_;
  UserSettings userSettings_{store_, environment()};
  TiffClass tiff_;
  // Counts the openings of the full-size image window.
  struct CountingFullSizeImage : FullSizeImageOpener {
    int OpenLive(QWidget*) override { return ++opened; }
    int OpenFrozen(QWidget*, FrozenFrame) override { return ++opened; }
    int opened = 0;
  } fullSizeImage_;
  StoredEyeCentres storedEyeCentres_;
  SettingsPagesMemory pagesMemory_;
  SheetProgram program_{[this](QWidget& parent) { return RunSheet(&parent); }};
  std::unique_ptr<CEyeTrackerDlg> dialog_;
};

TEST_F(TrackerPageServicesTest, TheSheetOfARunningTrackerHasTheRealPagesWithLiveStatistics) {
  CEyeTrackerDlg& dialog = OpenMainDialog();
  memory_.advancedOptionsChecked = true;
  bool checked = false;
  WhenModalOpens([&](QWidget* modal) {
    auto* sheet = qobject_cast<Settings*>(modal);
    ASSERT_NE(sheet, nullptr);
    auto* calibration = ShowTab<SettingsPage_Calibration>(*sheet, "IDD_SettingsPage_Calibration");
    ASSERT_NE(calibration, nullptr) << "the real calibration page";
    auto* view = calibration->findChild<ImageControl*>("IDC_frmImage");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(processEventsUntil(
        "the calibration page to draw the frames it is handed",
        [&] { return ShowsTheCamera(*view); }, 20s));
    calibration->findChild<QPushButton*>("IDC_btnViewFullsize")->click();
    EXPECT_EQ(fullSizeImage_.opened, 1);

    EXPECT_NE(ShowTab<SettingsPage_Processing>(*sheet, "IDD_SettingsPage_Processing"), nullptr);
    auto* camera = ShowTab<SettingsPage_Camera>(*sheet, "IDD_SettingsPage_Camera");
    ASSERT_NE(camera, nullptr) << "the real camera page";
    EXPECT_TRUE(processEventsUntil(
        "a frame rate on the camera page",
        [&] { return Text(*camera, "IDC_txtStatusFPS").toDouble() > 0.0; }, 20s))
        << Text(*camera, "IDC_txtStatusFPS").toStdString();

    auto* labs = ShowTab<SettingsPage_MorvaneLabs>(*sheet, "IDD_SettingsPage_MorvaneLabs");
    ASSERT_NE(labs, nullptr) << "the real labs page";
    // Every pass grabs a camera frame and finds the left eye only.
    EXPECT_TRUE(processEventsUntil(
        "100 % frames and left eyes on the labs page",
        [&] {
          return Text(*labs, "IDC_VistrelFPS") == "  100 %" &&
                 Text(*labs, "IDC_leftEyeFound") == "  100 %";
        },
        20s))
        << Text(*labs, "IDC_VistrelFPS").toStdString() << " / "
        << Text(*labs, "IDC_leftEyeFound").toStdString();
    EXPECT_EQ(Text(*labs, "IDC_rightEyeFound"), "    0 %");
    EXPECT_NE(Text(*labs, "IDC_cameraFPS"), "    0 fps");
    checked = true;
    sheet->findChild<QPushButton*>("IDCANCEL")->click();
  });
  dialog.OnSettings();
  EXPECT_TRUE(checked);
  EXPECT_EQ(stack_.TopWindowStack().window, &dialog) << "the main dialog has the frames back";
}

TEST_F(TrackerPageServicesTest, SaveImageWritesTheCameraImageThroughTheProgramsFileDialog) {
  // Qt's file dialog remembers its folder in the user's settings (QtProject.conf): in the test's
  // data folder, never in the home of the person running the tests.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromStdString((data_ / "user settings").string()));
  CEyeTrackerDlg& dialog = OpenMainDialog();
  memory_.advancedOptionsChecked = true;
  const std::filesystem::path file = data_ / "saved";  // the dialog adds the extension
  WhenModalOpens([&](QWidget* modal) {
    auto* sheet = qobject_cast<Settings*>(modal);
    ASSERT_NE(sheet, nullptr);
    auto* page = ShowTab<SettingsPage_Processing>(*sheet, "IDD_SettingsPage_Processing");
    ASSERT_NE(page, nullptr);
    WhenModalOpens(
        [&](QWidget* chooser) {
          auto* files = qobject_cast<QFileDialog*>(chooser);
          ASSERT_NE(files, nullptr) << "the program's own file dialog";
          EXPECT_EQ(files->nameFilters(), (QStringList{"Tiff Files (*.tif)", "All Files (*)"}));
          files->selectFile(QString::fromStdString(file.string()));
          static_cast<QDialog*>(files)->accept();  // QFileDialog::accept, as OK does
        },
        sheet);
    page->findChild<QPushButton*>("IDC_btnSaveImage")->click();
    EXPECT_TRUE(thread_->running());
    sheet->findChild<QPushButton*>("IDCANCEL")->click();
  });
  dialog.OnSettings();

  // The frames go on after the save.
  const std::uint64_t shown = dialog.framesShown();
  EXPECT_TRUE(processEventsUntil(
      "three more frames shown", [&] { return dialog.framesShown() > shown + 2; }, 20s));
  std::vector<std::uint8_t> read(kWidthPix * kHeightPix);
  ASSERT_EQ(LoadImageFile(tiff_, data_ / "saved.tif", read.data(), kWidthPix, kHeightPix),
            ImageFileRead::kRead);
  EXPECT_EQ(read, camera_.pixels());
}

TEST(QtFileFiltersTest, TheTrackersFiltersBecomeQtNameFiltersAndTheFirstExtensionTheSuffix) {
  EXPECT_EQ(QtNameFilters("Tiff Files (*.tif)|*.tif|Morvane Files (*.mvi)|*.mvi|All Files "
                          "(*.*)|*.*||"),
            (QStringList{"Tiff Files (*.tif)", "Morvane Files (*.mvi)", "All Files (*)"}));
  EXPECT_EQ(QtNameFilters("Images|*.tif;*.mvi||"), (QStringList{"Images (*.tif *.mvi)"}));
  EXPECT_EQ(QtNameFilters(""), QStringList{});
  EXPECT_EQ(DefaultSuffix(".tif|*.mvi"), "tif");
  EXPECT_EQ(DefaultSuffix(".mvi"), "mvi");
}

}  // namespace
}  // namespace vistrel
