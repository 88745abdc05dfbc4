// The Labs page: the full-frame and tracking frequencies over a run of fake device frame
// records, the statistics texts (a dash while the camera rate is 0), the algorithm list matched
// by name, and which fields mark the page modified.
#include "SettingsPage_MorvaneLabs.h"

#include <sondrel2/SondrelFrameData.h>

#include <algorithm>

#include "SettingsPagesFixture.h"

namespace vistrel {
namespace {

using test::SettingsPagesTest;

// One LabsFrequencies runs through all cases, so each expectation includes what earlier frames
// left. With the library bound and binning supported (query 0), a frame whose size equals its
// region of interest sets the full-frame share to its bandwidth, and any other size sets the
// tracking share. A device without binning, or a library lacking the query, puts the bandwidth
// into full frame and zeroes tracking. When unbound, full frame takes the last argument, 23, and
// the frame's 99 is ignored.
TEST(LabsFrequenciesTest, EachFrameUpdatesTheValueItsRecordStandsFor) {
  // One run of frames; the values carry over from frame to frame.
  struct Case {
    const char* name;
    bool bound;
    int binningQuery;
    std::int32_t widthPix, heightPix, roiWidthPix, roiHeightPix;
    std::uint32_t bandwidthPercent;
    std::uint32_t fullFrame, tracking;  // after the frame
  };
  const Case cases[] = {
      {"binning device, full frame", true, 0, 1280, 1024, 1280, 1024, 40, 40, 0},
      {"binning device, tracking window", true, 0, 1280, 240, 1280, 1024, 90, 40, 90},
      {"binning device, another window size", true, 0, 640, 1024, 1280, 1024, 75, 40, 75},
      {"binning device, full frame again", true, 0, 1280, 1024, 1280, 1024, 35, 35, 75},
      {"device without binning", true, 1, 1280, 240, 1280, 1024, 60, 60, 0},
      {"library missing the query", true, kDeviceLibMissing, 1280, 1024, 1280, 1024, 55, 55, 0},
      {"no device library: the bus bandwidth option", false, 0, 1280, 240, 1280, 1024, 99, 23, 0},
  };
  LabsFrequencies frequencies;
  for (const Case& c : cases) {
    SondrelFrameData frame{};
    frame.widthPix = c.widthPix;
    frame.heightPix = c.heightPix;
    frame.roiWidthPix = c.roiWidthPix;
    frame.roiHeightPix = c.roiHeightPix;
    frame.bandwidthPercent = c.bandwidthPercent;
    UpdateLabsFrequencies(frequencies, c.bound, c.binningQuery, frame, 23);
    EXPECT_EQ(frequencies.fullFramePercent, c.fullFrame) << c.name;
    EXPECT_EQ(frequencies.trackingPercent, c.tracking) << c.name;
  }
}

// The tracker share is the tracker rate over the camera rate in percent, so 60 of 120 gives 50;
// any zero camera rate shows a dash. Rates and percentages are right-aligned to five places, and
// the found percentages round to the nearest whole (97.4 to 97, 12.6 to 13).
TEST(LabsTextsTest, TheTrackerShareIsADashWhileTheCameraRateIsNotMeasured) {
  struct Case {
    double cameraFps, trackerFps;
    const char* cameraText;
    const char* shareText;
  };
  const Case cases[] = {
      {120.0, 60.0, "  120 fps", "   50 %"},
      {0.0, 60.0, "    0 fps", "-"},
      {0.0, 0.0, "    0 fps", "-"},
  };
  for (const Case& c : cases) {
    const FrameStatistics statistics{.trackerFramesPerSecond = c.trackerFps,
                                     .cameraFramesPerSecond = c.cameraFps,
                                     .leftFoundPercent = 97.4,
                                     .rightFoundPercent = 12.6};
    // {81, 7} are the full-frame and tracking percentages, and they are shown unchanged.
    const LabsTexts texts = ComputeLabsTexts(statistics, {81, 7});
    const std::string name = std::to_string(c.cameraFps) + "/" + std::to_string(c.trackerFps);
    EXPECT_EQ(texts.cameraFps, c.cameraText) << name;
    EXPECT_EQ(texts.trackerPercent, c.shareText) << name;
    EXPECT_EQ(texts.leftFound, "   97 %") << name;
    EXPECT_EQ(texts.rightFound, "   13 %") << name;
    EXPECT_EQ(texts.fullFrame, "   81 %") << name;
    EXPECT_EQ(texts.tracking, "    7 %") << name;
  }
}

class LabsPageTest : public SettingsPagesTest {
 protected:
  SettingsPage_MorvaneLabs& Page() {
    OpenPagesSheet();
    return ShowPage<SettingsPage_MorvaneLabs>("IDD_SettingsPage_MorvaneLabs");
  }
};

// The three names carry the values 0, 2 and 3, so a loaded 1 or 4 leaves no selection. Choosing
// the second name stores 2, which differs from the last loaded 4 and marks the page modified.
TEST_F(LabsPageTest, TheAlgorithmListOffersThreeNamesAndStoresTheValueOfTheChosenName) {
  struct Case {
    std::int32_t loaded;
    int selectedIndex;
  };
  SettingsPage_MorvaneLabs* page = nullptr;
  for (const Case c : {Case{0, 0}, Case{2, 1}, Case{3, 2}, Case{1, -1}, Case{4, -1}}) {
    live_.CustomParams_ImageProcAlgorithm = c.loaded;
    page = &Page();
    auto* list = Find<QComboBox>("IDC_cmbAlgorithmType");
    EXPECT_EQ(Items(list), (QStringList{"Legacy", "FPGA PCS", "FPGA\\Legacy Hybrid"}));
    EXPECT_EQ(list->currentIndex(), c.selectedIndex) << "algorithm " << c.loaded;
  }
  Choose(Find<QComboBox>("IDC_cmbAlgorithmType"), 1);
  EXPECT_EQ(sheet_->optionsCopy().CustomParams_ImageProcAlgorithm, 2);
  EXPECT_TRUE(page->IsModified());
}

// Options the page has no control for still count: a value in the live block that differs from the
// copy marks the page modified.
TEST_F(LabsPageTest, HiddenOptionsThatChangedInTheLiveBlockMarkThePageModified) {
  SettingsPage_MorvaneLabs& page = Page();
  EXPECT_FALSE(page.IsModified());
  live_.CustomParams_UseMedianFilter = !live_.CustomParams_UseMedianFilter;
  EXPECT_TRUE(page.IsModified());
  live_.CustomParams_UseMedianFilter = !live_.CustomParams_UseMedianFilter;
  live_.CustomParams_NumStdDevSamples += 1;
  EXPECT_TRUE(page.IsModified());
}

// Before the first update every value reads 0. Without the device library the full-frame share is
// the bus bandwidth option, 64, and tracking is 0. With a camera rate of 0, the tracker share is a
// dash.
TEST_F(LabsPageTest, EachFrameShowsTheStatisticsWithoutTheDeviceLibrary) {
  live_.camera.Camera_BusBandwidthPercentage = 64;
  SettingsPage_MorvaneLabs& page = Page();
  for (const char* value : {"IDC_cameraFPS", "IDC_VistrelFPS", "IDC_leftEyeFound",
                            "IDC_rightEyeFound", "IDC_FullFrameFreq", "IDC_TrackingFreq"}) {
    EXPECT_EQ(TextOf(value), "0") << value;
  }
  services_.statistics = {.trackerFramesPerSecond = 30.0, .leftFoundPercent = 88.0};
  FrameState frame;
  frame.imageReady = true;
  page.OnTrackerUpdate(frame);
  EXPECT_EQ(TextOf("IDC_cameraFPS"), "    0 fps");
  EXPECT_EQ(TextOf("IDC_VistrelFPS"), "-");
  EXPECT_EQ(TextOf("IDC_leftEyeFound"), "   88 %");
  EXPECT_EQ(TextOf("IDC_FullFrameFreq"), "   64 %");
  EXPECT_EQ(TextOf("IDC_TrackingFreq"), "    0 %");
  // The base update keeps eye control working under the sheet.
  EXPECT_NE(std::find(host_.calls.begin(), host_.calls.end(), "GiveClickFeedback"),
            host_.calls.end());
}

}  // namespace
}  // namespace vistrel
