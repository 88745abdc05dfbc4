// The two camera pages: the geometry texts (operating range, pixel density with binning, a dash
// for a field of view of 0), the frame rate's dash, the arrows' limits, the gain method list,
// the automatic gain that follows the camera without marking the page modified, the Sumix
// presets (one of another binning applied to the running Sumix camera: its image follows), and
// Reconfigure as a restart request.
#include "SettingsPage_Camera.h"

#include <QPushButton>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "ExchangeOptionRecords.h"
#include "ImageBuffers.h"
#include "OptionExchange.h"
#include "OptionsMutex.h"
#include "SettingsPage_Sumix_Camera.h"
#include "SettingsPagesFixture.h"

namespace vistrel {
namespace {

using test::SettingsPagesTest;

// Each case uses a row of 1280 x 960 pixels and a 1.6 cm lens. The lens text is ten times that in
// mm (16.0 mm), and the field of view is shown in cm (160 mm as 16.0). The density is pixels per
// centimetre divided by the binning's size: 1280 / 16 = 80.0 and 960 / 12.8 = 75.0. Binning 2
// halves these, and -4 quarters them by its magnitude (18.75 is shown as 18.8).
TEST(CameraStatusTextsTest, GeometryTextsNeverDivideByZero) {
  struct Case {
    const char* name;
    double distanceCm, fovXMm, fovYMm;
    std::int32_t binning;
    const char* distance;
    const char* densityX;
    const char* densityY;
  };
  // The range is the distance 10 cm either side with the fraction dropped, so 55.7 gives 45 and
  // 65. At 4.0 the lower end of -6 is held at 0 and padded to two places. A zero field of view
  // gives a dash in place of a density rather than a division.
  const Case cases[] = {
      {"plain", 55.7, 160.0, 128.0, 1, "45 - 65 cm", "80.0", "75.0"},
      {"near: lower end 0", 4.0, 160.0, 128.0, 1, " 0 - 14 cm", "80.0", "75.0"},
      {"binning 2", 55.7, 160.0, 128.0, 2, "45 - 65 cm", "40.0", "37.5"},
      {"binning -4", 55.7, 160.0, 128.0, -4, "45 - 65 cm", "20.0", "18.8"},
      {"binning 0 counts as 1", 55.7, 160.0, 128.0, 0, "45 - 65 cm", "80.0", "75.0"},
      {"no field of view", 55.7, 0.0, 0.0, 1, "45 - 65 cm", "-", "-"},
  };
  DeviceTypeRow row;
  row.model = "Dragonfly2 DR2-13S2M";
  row.widthPix = 1280;
  row.heightPix = 960;
  for (const Case& c : cases) {
    VideoCapSettings video;
    video.Distance = c.distanceCm;
    video.FOVXMM = c.fovXMm;
    video.FOVYMM = c.fovYMm;
    video.Lens = 1.6;
    const CameraStatusTexts texts = ComputeCameraStatusTexts(row, video, c.binning);
    EXPECT_EQ(texts.model, "Dragonfly2 DR2-13S2M") << c.name;
    EXPECT_EQ(texts.lens, "16.0 mm") << c.name;
    EXPECT_EQ(texts.distance, c.distance) << c.name;
    EXPECT_EQ(texts.fieldOfViewX, c.fovXMm == 0.0 ? "0.0" : "16.0") << c.name;
    EXPECT_EQ(texts.densityX, c.densityX) << c.name;
    EXPECT_EQ(texts.densityY, c.densityY) << c.name;
  }
}

// A measured rate is rounded to whole frames, so 59.6 shows 60. Zero, infinity and NaN all count
// as not measured.
TEST(CameraStatusTextsTest, AFrameRateThatIsNotMeasuredShowsADash) {
  EXPECT_EQ(FrameRateText(59.6), "60");
  EXPECT_EQ(FrameRateText(0.0), "-");
  EXPECT_EQ(FrameRateText(std::numeric_limits<double>::infinity()), "-");
  EXPECT_EQ(FrameRateText(std::numeric_limits<double>::quiet_NaN()), "-");
}

// The host's Sumix flag is set before the sheet opens, because the sheet picks its camera page
// from it. The page is then shown by its section name.
class CameraPageTest : public SettingsPagesTest {
 protected:
  template <typename Page>
  Page& OpenCameraPage(bool sumix) {
    host_.sumixCamera = sumix;
    OpenPagesSheet();
    return ShowPage<Page>(sumix ? "IDD_SettingsPage_Sumix_Camera" : "IDD_SettingsPage_Camera");
  }
  // The pages write into the sheet's options copy returned here, while live_ keeps its values
  // until Apply.
  CameraOptions& Copy() { return sheet_->optionsCopy().camera; }
};

// For either camera the sheet has the same seven tabs in the same order. Only the fifth, at index
// 4, changes its section, and both kinds cast to CameraSettingsPage.
TEST_F(CameraPageTest, TheMakersGiveTheSheetTheRealPagesWithTheCameraPageOfTheCamera) {
  for (const bool sumix : {false, true}) {
    host_.sumixCamera = sumix;
    Settings& sheet = OpenPagesSheet();
    QStringList tabs;
    for (int index = 0; index < sheet.pageCount(); ++index) tabs << sheet.tabs()->tabText(index);
    EXPECT_EQ(tabs, (QStringList{"Calibration", "Clicking", "Toolbar", "Users", "Camera",
                                 "Processing", "Morvane Labs"}));
    const std::string camera = sheet.page(4)->sectionName();
    EXPECT_EQ(camera, sumix ? "IDD_SettingsPage_Sumix_Camera" : "IDD_SettingsPage_Camera");
    EXPECT_NE(qobject_cast<CameraSettingsPage*>(sheet.page(4)), nullptr);
  }
}

// The arrows run opposite to the stored value: delta -1 raises it and +1 lowers it, by 2 here. At
// the maximum of 100 the bandwidth does not rise, and one step down gives 98, which differs from
// what was loaded and marks the page modified.
TEST_F(CameraPageTest, TheFlyCapturePageShowsTheCameraAndStepsWithinItsLimits) {
  live_.camera.Camera_BusBandwidthPercentage = 100;
  live_.camera.Camera_ImageROIPercentage = 11;
  auto& page = OpenCameraPage<SettingsPage_Camera>(false);
  EXPECT_EQ(TextOf("IDC_txtStatusDistance"), "45 - 65 cm");
  EXPECT_EQ(TextOf("IDC_txtStatusLens"), "16.0 mm");
  EXPECT_EQ(TextOf("IDC_txtFieldOfViewY"), "12.4");
  EXPECT_EQ(TextOf("IDC_txtStatusFPS"), "0");

  page.OnBandwidthArrow(-1);
  EXPECT_EQ(Copy().Camera_BusBandwidthPercentage, 100);
  page.OnImageHeightArrow(1);  // 11 - 2 = 9, raised to the minimum
  EXPECT_EQ(Copy().Camera_ImageROIPercentage, 10);
  EXPECT_EQ(TextOf("IDC_txtROIHeight"), "10");
  page.OnBandwidthArrow(1);
  EXPECT_EQ(Copy().Camera_BusBandwidthPercentage, 98);
  EXPECT_TRUE(page.IsModified());
}

// A stored gain method that is no list index leaves the list without a selection. The copy then
// takes -1 from the list, so the page counts as modified against the loaded 5.
TEST_F(CameraPageTest, AGainMethodOutsideTheListIsStoredAsNoSelection) {
  live_.camera.Camera_GainMethod = 5;
  auto& page = OpenCameraPage<SettingsPage_Camera>(false);
  EXPECT_EQ(Find<QComboBox>("IDC_cmbGainMethod")->currentIndex(), -1);
  EXPECT_EQ(Copy().Camera_GainMethod, -1);
  EXPECT_TRUE(page.IsModified());
}

// Method 0 is automatic and keeps the gain arrows disabled; choosing index 1, manual, enables
// them. One delta -1 step raises 60.35 by 2 and lands on the page's grid: 62.3 on the FlyCapture
// page and 62.0 on the Sumix page.
TEST_F(CameraPageTest, ManualGainStepsOnlyInManualModeOnBothPages) {
  struct Case {
    bool sumix;
    double loaded;
    double afterIncrease;
  };
  // The FlyCapture page's grid is 0.1, the Sumix page's 1.
  for (const Case c : {Case{false, 60.35, 62.3}, Case{true, 60.35, 62.0}}) {
    live_.camera.Camera_GainMethod = 0;
    live_.camera.Camera_GainValue = c.loaded;
    // Both page classes are reached through their common base, so one loop can drive OnGainArrow
    // on either.
    CameraSettingsPage& page =
        c.sumix ? static_cast<CameraSettingsPage&>(OpenCameraPage<SettingsPage_Sumix_Camera>(true))
                : OpenCameraPage<SettingsPage_Camera>(false);
    auto* arrows = Find<QWidget>("IDC_spnGainValue");
    EXPECT_FALSE(arrows->isEnabled()) << "automatic, sumix " << c.sumix;
    Choose(Find<QComboBox>("IDC_cmbGainMethod"), 1);
    EXPECT_EQ(Copy().Camera_GainMethod, 1);
    EXPECT_TRUE(arrows->isEnabled()) << "manual, sumix " << c.sumix;
    page.OnGainArrow(-1);
    EXPECT_NEAR(Copy().Camera_GainValue, c.afterIncrease, 1e-9) << "sumix " << c.sumix;
  }
}

// With method 0, each tracker update writes the camera's gain into the copy and the text, and
// shows the measured rate rounded (29.7 as 30). modified() stays false, so automatic gain alone
// never asks for Apply. A rate of 0 afterwards shows a dash.
TEST_F(CameraPageTest, AutomaticGainFollowsTheCameraEachFrameWithoutMarkingThePageModified) {
  live_.camera.Camera_GainMethod = 0;
  live_.camera.Camera_GainValue = 60.0;
  auto& page = OpenCameraPage<SettingsPage_Camera>(false);
  services_.statistics.cameraFramesPerSecond = 29.7;
  FrameState frame;
  page.OnTrackerUpdate(frame);
  // The camera layer's automatic gain starts at 30 %.
  EXPECT_EQ(Copy().Camera_GainValue, 30.0);
  EXPECT_EQ(TextOf("IDC_txtGainValue"), "30");
  EXPECT_EQ(TextOf("IDC_txtStatusFPS"), "30");
  EXPECT_FALSE(page.modified());

  services_.statistics.cameraFramesPerSecond = 0.0;
  page.OnTrackerUpdate(frame);
  EXPECT_EQ(TextOf("IDC_txtStatusFPS"), "-");
}

// Configuration 0 with no remembered geometry lists only the two standard presets. Choosing
// Research writes its five values into the copy. IsModified compares only the configuration
// number, so going back to Mouse Input clears it even with a changed width.
TEST_F(CameraPageTest, ChoosingAPresetWritesItsGeometryAndOnlyItsNumberCounts) {
  live_.CustomParams_Configuration = 0;
  live_.CustomParams_Binning = 0;  // never divides: the density counts it as 1
  auto& page = OpenCameraPage<SettingsPage_Sumix_Camera>(true);
  EXPECT_EQ(Items(Find<QComboBox>("IDC_cmbPresetConfiguration")),
            (QStringList{"Mouse Input", "Research"}));
  EXPECT_EQ(TextOf("IDC_txtStatusDistanceLabel"), "Operating Range:");
  Choose(Find<QComboBox>("IDC_cmbPresetConfiguration"), 1);
  const LiveOptions& copy = sheet_->optionsCopy();
  EXPECT_EQ(copy.CustomParams_Configuration, 1);
  EXPECT_EQ(copy.CustomParams_CustomWidth, 1304);
  EXPECT_EQ(copy.CustomParams_CustomHeight, 304);
  EXPECT_EQ(copy.CustomParams_ExposureMs, 10.0);
  EXPECT_EQ(copy.CustomParams_Binning, 1);
  EXPECT_EQ(copy.CustomParams_TrackingMoveThresholdPer, 2.5);
  EXPECT_TRUE(page.IsModified());

  Choose(Find<QComboBox>("IDC_cmbPresetConfiguration"), 0);
  sheet_->optionsCopy().CustomParams_CustomWidth = 999;  // not compared
  EXPECT_FALSE(page.IsModified());
}

// A loaded configuration of 2 with a remembered geometry adds Other as the third entry and selects
// it. On opening, the page writes the remembered width, height, binning and move threshold into
// the copy.
TEST_F(CameraPageTest, TheRememberedGeometryIsOfferedAsTheThirdPreset) {
  services_.remembered = {1024, 256, 2, 7.5, 3.0, true};
  live_.CustomParams_Configuration = 2;
  OpenCameraPage<SettingsPage_Sumix_Camera>(true);
  auto* presets = Find<QComboBox>("IDC_cmbPresetConfiguration");
  EXPECT_EQ(Items(presets), (QStringList{"Mouse Input", "Research", "Other"}));
  EXPECT_EQ(presets->currentIndex(), 2);
  const LiveOptions& copy = sheet_->optionsCopy();
  EXPECT_EQ(copy.CustomParams_CustomWidth, 1024);
  EXPECT_EQ(copy.CustomParams_CustomHeight, 256);
  EXPECT_EQ(copy.CustomParams_Binning, 2);
  EXPECT_EQ(copy.CustomParams_TrackingMoveThresholdPer, 3.0);
}

// The Sumix camera runs binned by 2 with the remembered geometry; the person chooses the Mouse
// Input preset (not binned) and applies it. The camera the options pull re-applies the options
// to then delivers whole frames at the full sensor size, and its image has that size: every
// frame is used, none refused, none read with the old size.
TEST_F(CameraPageTest, APresetOfAnotherBinningReachesTheRunningCameraAndItsImage) {
  // The guard sets the simulated camera list for this test only. Its destructor removes the
  // variable even when an ASSERT returns early.
  struct SimulatedSumix {
    SimulatedSumix() { ::setenv("EYESIM_CAMERAS", "SMX-11MX", 1); }
    ~SimulatedSumix() { ::unsetenv("EYESIM_CAMERAS"); }
  } simulated;
  // The running camera starts binned by 2 (stored as -2) at the remembered 1296 x 480, so its
  // first image is 1296 wide.
  services_.remembered = {1296, 480, -2, 10.0, 4.0, true};
  live_.CustomParams_Configuration = 2;
  live_.CustomParams_CustomWidth = 1296;
  live_.CustomParams_CustomHeight = 480;
  live_.CustomParams_Binning = -2;
  live_.processing.Processing_EnableCapture = true;

  CVideoCap camera(binding_);
  camera.SetEnvironment({&live_, &video_, true, {}});
  ASSERT_TRUE(camera.InitializeCamera());
  video_.CurrentDevID = kRowSumix;
  video_.CurrentDevName = camera.table()[kRowSumix].description;
  ASSERT_EQ(camera.SetupHardware(), kHardwareReady);
  ImageBuffers buffers;
  ASSERT_TRUE(buffers.Allocate());
  camera.SetWorkImage(buffers.buffer(0));
  camera.GetNewImage();
  ASSERT_TRUE(camera.imageReady());
  ASSERT_EQ(camera.image().widthPix, 1296);

  // The exchange calls back through this follower when a pulled record changes camera options.
  // Here the callback re-applies them to the test's camera, and process priority is ignored.
  struct CameraFollower : PulledOptionsFollower {
    explicit CameraFollower(CVideoCap& c) : camera(c) {}
    void ApplyProcessPriority(std::int32_t) override {}
    void ReapplyCameraOptions() override { camera.ReapplyOptions(); }
    CVideoCap& camera;
  } follower(camera);
  ExchangeOptionRecords records;
  OptionExchangeLinks links;
  links.records = &records;
  links.follower = &follower;
  OptionExchange exchange(live_, OptionsMutex(), std::move(links));
  exchange.PullSharedOptions();  // what start-up published is already taken

  OpenCameraPage<SettingsPage_Sumix_Camera>(true);
  Choose(Find<QComboBox>("IDC_cmbPresetConfiguration"), 0);
  ASSERT_TRUE(sheet_->OnApplyNow());
  ASSERT_EQ(live_.CustomParams_Binning, 1);
  // The first pull above already took start-up's record, so a true result here shows that Apply
  // published a new one.
  ASSERT_TRUE(exchange.PullSharedOptions()) << "the applied options were not published";

  int good = 0;
  // Grabs right after the re-apply may not be ready and are skipped. Each ready grab must carry a
  // header, read from the bytes just before the pixels, that reports no decimation. The header
  // must also match the image's size, the full 2592 pixels wide.
  for (int grab = 0; grab < 4; ++grab) {
    camera.GetNewImage();
    if (!camera.imageReady()) continue;
    ++good;
    CxFrameHeader header{};
    std::memcpy(&header, camera.image().grabbed - CX_FRAME_HEADER_BYTES, sizeof(header));
    EXPECT_EQ(header.decimation, 1);
    const PackedPixels image = camera.CurrentImage();
    EXPECT_EQ(image.widthPix, header.width);
    EXPECT_EQ(image.heightPix, header.height);
    EXPECT_EQ(image.widthPix, 2592);
  }
  // At least two of the four grabs must be usable, and the camera must have refused none.
  EXPECT_GE(good, 2) << "the camera delivered no usable frame after the preset was applied";
  EXPECT_EQ(camera.badFrameCount(), 0);
  // The camera is stopped explicitly before the test's camera, buffers and exchange are destroyed.
  camera.StopCamera(kRowSumix);
}

// For each camera, Cancel on the question leaves the sheet open and the device untouched. Ok ends
// the modal sheet with a restart result, clears the current device to 0 and saves all settings.
// Both boxes are answered with the sheet as their parent.
TEST_F(CameraPageTest, ReconfigureClearsTheCameraAndRestartsOnlyWhenConfirmed) {
  for (const bool sumix : {false, true}) {
    host_.calls.clear();
    host_.sumixCamera = sumix;
    video_.CurrentDevID = kRowDragonfly2Sxga;
    const std::int32_t device = video_.CurrentDevID;
    Settings& sheet = OpenPagesSheet();
    const char* section = sumix ? "IDD_SettingsPage_Sumix_Camera" : "IDD_SettingsPage_Camera";
    const char* button = sumix ? "IDC_btnReconfigureSumix" : "IDC_btnReconfigure";
    QString question;
    WhenModalOpens([&](QWidget*) {
      ShowPage<CameraSettingsPage>(section);
      AnswerNextMessageBox(QMessageBox::Cancel, nullptr, &sheet);
      Find<QPushButton>(button)->click();
      EXPECT_TRUE(sheet.isVisible());
      EXPECT_EQ(video_.CurrentDevID, device);
      AnswerNextMessageBox(QMessageBox::Ok, &question, &sheet);
      Find<QPushButton>(button)->click();
    });
    EXPECT_EQ(sheet.DoModal(), Settings::kResultRestart) << section;
    EXPECT_EQ(question.toStdString(), languages_.GetLanguageText(section, "ConfigVidMessage"));
    EXPECT_EQ(video_.CurrentDevID, 0) << section;
    EXPECT_NE(std::find(host_.calls.begin(), host_.calls.end(), "SaveAllSettings"),
              host_.calls.end())
        << section;
  }
}

}  // namespace
}  // namespace vistrel
