// The Calibration and Eye Tracker tabs' editors made over a real profile: their order, keys and
// lists, the options stored values start them on, the tool tips and help, and the few values
// their reading writes.
#include "TabEditors.h"

#include <gtest/gtest.h>

#include "Settings.h"

#include "ScrollSpeedSettingsWidget.h"
#include "SettingsTestFolder.h"
#include "TestApplication.h"

namespace ravix {
namespace {

// Index 0, "Smart", is passed as the default mode in every test.
const QStringList kModes{"Smart", "Classic"};

class TabEditorsTest : public SettingsTestFolder {
 protected:
  void SetUp() override {
    testApplication();
    SettingsTestFolder::SetUp();
  }
  // Each write goes through a new Settings, just as the builders read through a new Settings of
  // their own.
  static void store(const char* key, const QVariant& value) {
    Settings().setValue(QString::fromLatin1(key), value);
  }
  static QString current(const TabEditor& tab) {
    return tab.editor->options().value(tab.editor->currentIndex());
  }
  static QString byDefault(const TabEditor& tab) {
    return tab.editor->options().value(tab.editor->defaultIndex());
  }
  // Called on every editor at the end of each test, before the editors are destroyed.
  static void cleanUp(std::vector<TabEditor>& editors) {
    for (TabEditor& tab : editors) tab.editor->cleanUp();
  }
};

// Several stored values are not options. 1.25 rounds to "1.3 s", 62 becomes 60 cm, and "10.0"
// shows as "10". The distance default is 25 cm because the eye tracker's 300 is out of reach.
// Acceleration is stored as the text "1" and still matches "1.0".
TEST_F(TabEditorsTest, TheCalibrationTabStartsEachEditorOnItsStoredValue) {
  store("Calibration/type", "9 Point");
  store("Calibration/targetTime", 1.25);
  store("Calibration/distance", 62);
  store("EyeTracker/Distance", 300);
  store("Scrolling/speed", 7);
  store("Scrolling/lines_to_jump", "10.0");
  store("Scrolling/fake_cursor", false);
  store("Scrolling/acceleration", "1");
  store("Scrolling/dead_zone_size", 0.9);
  std::vector<TabEditor> editors = makeCalibrationTabEditors();
  // The rows are in grid order. The tool tip and help flags follow each editor's look: Auto Start
  // has a heading in place of a tool tip and has no help, and Acceleration and the dead zone have
  // no help either.
  const struct {
    const char* title;
    const char* key;
    const char* shown;
    const char* byDefault;
    bool toolTip;
    bool help;
  } expected[] = {
      {"Calibration Type", "Calibration/type", "9 Point", "16 Point", true, true},
      {"Calibration Target Time", "Calibration/targetTime", "1.3 s", "1.3 s", true, true},
      {"Calibration Distance", "Calibration/distance", "60 cm", "25 cm", true, true},
      {"Scrolling Speed", "", "7", "3", true, true},
      {"Scrolling Amount", "Scrolling/lines_to_jump", "10", "Auto", true, true},
      {"Scrolling Visual Cursor", "Scrolling/fake_cursor", "false", "true", true, true},
      {"Scrolling Auto Start", "Scrolling/auto_start", "true", "true", false, false},
      {"Scrolling Acceleration", "Scrolling/acceleration", "1.0", "1.0", true, false},
      {"No Scroll Area Size", "Scrolling/dead_zone_size", "0.9", "0.25", true, false},
  };
  ASSERT_EQ(editors.size(), std::size(expected));
  for (std::size_t i = 0; i < editors.size(); ++i) {
    const auto& e = expected[i];
    const TabEditor& tab = editors[i];
    EXPECT_EQ(tab.editor->title(), QString(e.title)) << i;
    EXPECT_EQ(tab.editor->iniKey(), QString(e.key)) << e.title;
    EXPECT_EQ(current(tab), QString(e.shown)) << e.title;
    EXPECT_EQ(byDefault(tab), QString(e.byDefault)) << e.title;
    EXPECT_EQ(tab.editor->toolTip().isEmpty(), !e.toolTip) << e.title;
    EXPECT_EQ(tab.editor->whatsThis().isEmpty(), !e.help) << e.title;
    EXPECT_TRUE(tab.editor->getIconPath().startsWith("./images/sIcon_")) << e.title;
    EXPECT_TRUE(tab.addToGrid) << e.title;
  }
  // Row 3 is made by its own class, and its "7" comes from Scrolling/speed through that widget.
  EXPECT_NE(dynamic_cast<ScrollSpeedSettingsWidget*>(editors[3].editor.get()), nullptr);
  cleanUp(editors);
}

// Unstored keys take the table's values: the distance shows the table's 60 cm, and its default is
// the table's eye tracker distance of 70 cm.
TEST_F(TabEditorsTest, TheCalibrationTabsOutOfRangeValuesStartOnTheDefaults) {
  store("Calibration/targetTime", 0.1);
  store("Scrolling/acceleration", 0.5);
  store("Scrolling/dead_zone_size", 0.25);
  store("Scrolling/lines_to_jump", "Auto");
  std::vector<TabEditor> editors = makeCalibrationTabEditors();
  EXPECT_EQ(current(editors[1]), "1.3 s");
  EXPECT_EQ(current(editors[2]), "60 cm") << "the table's distance";
  EXPECT_EQ(byDefault(editors[2]), "70 cm") << "the eye tracker's distance of the table";
  EXPECT_EQ(current(editors[4]), "Auto");
  // 0.5 is an option, listed as ".5".
  EXPECT_EQ(current(editors[7]), ".5");
  EXPECT_EQ(current(editors[8]), "0.25")
      << "a size between the options is the one the overlay uses, so it is offered as it is";
  cleanUp(editors);
}

// Stability/Classic is absent, Gain 25 snaps to 24, and RoiSizePercentX is unstored, so it shows
// the table's 50. The Zelt2 value of 10 is ignored because zelt2Model is false.
TEST_F(TabEditorsTest, TheEyeTrackerTabStartsEachEditorOnItsStoredValue) {
  store("EyeTracker/ImageProcessingEyesToUse", "Right Eye");
  store("EyeTracker/GazePointFilterMode", "Classic");
  store("Stability/Smart", 67);
  store("EyeTracker/GainValue", 25);
  store("EyeTracker/RoiSizePercentY", 40);
  store("EyeTracker/Exposure", 12);
  store("EyeTracker/BandwidthPercentFull", 70);
  store("EyeTracker/BandwidthPercentTracking", "auto");
  store("Zelt2/BandwidthPercentFull", 10);
  EyeTrackerTabEditors tab = makeEyeTrackerTabEditors(kModes, 0, false);
  const struct {
    const char* title;
    const char* key;
    const char* shown;
    bool inGrid;
  } expected[] = {
      {"Eyes To Process", "EyeTracker/ImageProcessingEyesToUse", "Right Eye", true},
      {"Cursor Movement", "EyeTracker/GazePointFilterMode", "Classic", true},
      {"Smart Stability", "Stability/Smart", "65", true},
      {"Classic Stability", "Stability/Classic", "20", false},
      {"Gain", "EyeTracker/GainValue", "24", true},
      {"Field of View Height", "EyeTracker/RoiSizePercentY", "40", true},
      {"Field of View Width", "EyeTracker/RoiSizePercentX", "50", true},
      {"Exposure", "EyeTracker/Exposure", "12", true},
      {"Bandwidth % Full", "EyeTracker/BandwidthPercentFull", "70", true},
      {"Bandwidth % Tracking", "EyeTracker/BandwidthPercentTracking", "Auto", true},
  };
  ASSERT_EQ(tab.editors.size(), std::size(expected));
  for (std::size_t i = 0; i < tab.editors.size(); ++i) {
    const auto& e = expected[i];
    EXPECT_EQ(tab.editors[i].editor->title(), QString(e.title)) << i;
    EXPECT_EQ(tab.editors[i].editor->iniKey(), QString(e.key)) << e.title;
    EXPECT_EQ(current(tab.editors[i]), QString(e.shown)) << e.title;
    EXPECT_EQ(tab.editors[i].addToGrid, e.inGrid) << e.title;
    // Every Eye Tracker editor carries help, including Cursor Movement's help, which is assembled
    // separately.
    EXPECT_FALSE(tab.editors[i].editor->whatsThis().isEmpty()) << e.title;
  }
  ASSERT_EQ(tab.stabilityEditors.size(), 2u);
  // The list points at the same widgets the editors own; the first entry is the grid one at index
  // 2.
  EXPECT_EQ(tab.stabilityEditors[0], tab.editors[2].editor.get());
  EXPECT_EQ(tab.stabilityEditors[1]->toolTip(), "Method Stability");
  Settings profile;
  EXPECT_EQ(profile.value("Stability/Smart").toString(), "67") << "written back as read";
  EXPECT_EQ(profile.value("Stability/Classic").toString(), "20") << "a missing one as its default";
  for (TabEditor& editor : tab.editors) editor.editor->cleanUp();
}

// With two modes there are two stability editors, so Gain is at index 4 and Bandwidth % Tracking
// at index 9.
TEST_F(TabEditorsTest, AStoredAutoGainOrTrackingBandwidthStartsOnAuto) {
  const struct {
    bool zelt2;
    const char* gain;
    const char* tracking;  // in the group of the device
    const char* gainShown;
    const char* trackingShown;
  } cases[] = {
      {false, "AUTO", " auto", "Auto", "Auto"},
      {true, "Auto", "Auto", "Auto", "Auto"},
      {false, "41", "7", "40", "7"},
      {false, "bright", "fast", "34", "50"},  // not taken: the table's defaults
  };
  for (const auto& c : cases) {
    // Clearing the profile makes each case start from an empty profile, whatever the previous case
    // wrote.
    Settings().clear();
    store("EyeTracker/GainValue", c.gain);
    store(c.zelt2 ? "Zelt2/BandwidthPercentTracking" : "EyeTracker/BandwidthPercentTracking",
          c.tracking);
    EyeTrackerTabEditors tab = makeEyeTrackerTabEditors(kModes, 0, c.zelt2);
    EXPECT_EQ(current(tab.editors[4]), c.gainShown) << "gain " << c.gain;
    EXPECT_EQ(current(tab.editors[9]), c.trackingShown) << "tracking " << c.tracking;
    for (TabEditor& editor : tab.editors) editor.editor->cleanUp();
  }
}

// "Fancy" is no mode and is not the table's default, so it is replaced by "Smart" with one
// warning. Both groups hold 70 for the full bandwidth, so only the key shows that the Zelt2 group
// is the one read.
TEST_F(TabEditorsTest, AZelt2KeepsItsBandwidthsApartAndAnUnknownModeIsReplaced) {
  store("EyeTracker/GazePointFilterMode", "Fancy");
  store("EyeTracker/BandwidthPercentFull", 70);
  store("Zelt2/BandwidthPercentFull", 70);
  store("Zelt2/BandwidthPercentTracking", 40);
  EyeTrackerTabEditors tab = makeEyeTrackerTabEditors(kModes, 0, true);
  EXPECT_EQ(current(tab.editors[1]), "Smart");
  EXPECT_EQ(Settings().value("EyeTracker/GazePointFilterMode").toString(), "Smart");
  EXPECT_EQ(loggedCount("Unable to read the movementMethod properly."), 1);
  EXPECT_EQ(tab.editors[8].editor->iniKey(), "Zelt2/BandwidthPercentFull");
  EXPECT_EQ(current(tab.editors[8]), "70");
  EXPECT_EQ(tab.editors[9].editor->iniKey(), "Zelt2/BandwidthPercentTracking");
  EXPECT_EQ(current(tab.editors[9]), "40");
  for (TabEditor& editor : tab.editors) editor.editor->cleanUp();
}

// A new profile holds the device's own default mode, which the device thread wrote for it: the
// settings window's default replaces it, and the log warns of nothing.
TEST_F(TabEditorsTest, TheDevicesDefaultModeOfANewProfileIsReplacedWithoutAWarning) {
  // A stored "Method 1" is replaced by "Smart" with no warning logged.
  store("EyeTracker/GazePointFilterMode", "Method 1");
  EyeTrackerTabEditors tab = makeEyeTrackerTabEditors(kModes, 0, false);
  EXPECT_EQ(current(tab.editors[1]), "Smart");
  EXPECT_EQ(Settings().value("EyeTracker/GazePointFilterMode").toString(), "Smart");
  EXPECT_EQ(loggedCount("Unable to read the movementMethod properly."), 0);
  for (TabEditor& editor : tab.editors) editor.editor->cleanUp();
}

}  // namespace
}  // namespace ravix
