// Tests of what a new profile takes over from the profile in use: the person's values where they
// are usable, the table of defaults' where they are not, and never the device's own defaults
// (a filter switched off, radii the calibration did not measure).
#include "NewProfileSettings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace ravix {
namespace {

// Smart has device code 5 and Classic code 2. Smart, at index 0, is the default.
const GazeFilterModes kModes{{"Smart", "Classic"}, {{"Smart", 5}, {"Classic", 2}}, 0};

// Each value is turned into its text so expectations can be written as strings; if a key appears
// twice, its later value wins.
QMap<QString, QString> asTexts(const QList<std::pair<QString, QVariant>>& settings) {
  QMap<QString, QString> texts;
  for (const auto& [key, value] : settings) texts.insert(key, value.toString());
  return texts;
}

TEST(NewProfileSettingsTest, TheProfileInUseGivesWhatIsUsableAndTheDefaultsTheRest) {
  struct Case {
    const char* what;
    QMap<QString, QVariant> from;
    QMap<QString, QString> expected;  // an empty text: the key is not written
  };
  // The second case shows how unusable values are handled. "Method 1" is not offered, so Smart is
  // used. The stability 140 is not clamped but replaced by the default 65. A radius of 9.5 is out
  // of range, "far" is not a number, and "../Reading.xml" holds a "/", so none of those three is
  // written. The empty profile shows the defaults the readers give.
  const Case cases[] = {
      {"a dwell user's calibrated profile",
       {{"Eye_Dwell/enable_eye_dwell_click", true},
        {"Blink/enable_blink_click", false},
        {"EyeTracker/GazePointFilterMode", "Smart"},
        {"Stability/Smart", 65},
        {"Stability/Classic", 25},
        {"EyeTracker/ImageProcessingEyeRadiusLeft", "0.64"},
        {"EyeTracker/ImageProcessingEyeRadiusRight", "0.7"},
        {"Toolbar/xmlName", "Reading.xml"}},
       {{"Eye_Dwell/enable_eye_dwell_click", "true"},
        {"Blink/enable_blink_click", "false"},
        {"Blink/enable_long_blink_double_click", "false"},
        {"EyeTracker/GazePointFilterMode", "Smart"},
        {"Stability/Smart", "65"},
        {"Stability/Classic", "25"},
        {"EyeTracker/GazePointFilterValue", "65"},
        {"EyeTracker/ImageProcessingEyeRadiusLeft", "0.64"},
        {"EyeTracker/ImageProcessingEyeRadiusRight", "0.70"},
        {"Toolbar/xmlName", "Reading.xml"}}},
      {"the device's own defaults, which no dwell completes with",
       {{"EyeTracker/GazePointFilterMode", "Method 1"},
        {"EyeTracker/GazePointFilterValue", 0},
        {"Stability/Smart", 140},
        {"EyeTracker/ImageProcessingEyeRadiusLeft", "9.5"},
        {"EyeTracker/ImageProcessingEyeRadiusRight", "far"},
        {"Toolbar/xmlName", "../Reading.xml"}},
       {{"EyeTracker/GazePointFilterMode", "Smart"},
        {"Stability/Smart", "65"},
        {"Stability/Classic", "20"},
        {"EyeTracker/GazePointFilterValue", "65"},
        {"EyeTracker/ImageProcessingEyeRadiusLeft", ""},
        {"EyeTracker/ImageProcessingEyeRadiusRight", ""},
        {"Toolbar/xmlName", ""}}},
      {"an empty profile",
       {},
       {{"Blink/enable_blink_click", "true"},
        {"Eye_Dwell/enable_eye_dwell_click", "false"},
        {"EyeTracker/GazePointFilterMode", "Smart"},
        {"EyeTracker/GazePointFilterValue", "65"},
        {"EyeTracker/ImageProcessingEyeRadiusLeft", ""},
        {"Toolbar/xmlName", ""}}},
      {"the other offered mode",
       {{"EyeTracker/GazePointFilterMode", "Classic"}, {"Stability/Classic", 40}},
       {{"EyeTracker/GazePointFilterMode", "Classic"}, {"EyeTracker/GazePointFilterValue", "40"}}},
  };
  for (const Case& c : cases) {
    // Each case gets its own temporary folder, so no case sees another case's values.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Settings from(folder.filePath("Ravix.ini"));
    for (auto it = c.from.begin(); it != c.from.end(); ++it) from.setValue(it.key(), it.value());
    const QMap<QString, QString> made = asTexts(newProfileSettings(from, kModes));
    for (auto it = c.expected.begin(); it != c.expected.end(); ++it) {
      // An empty expected text means the key must be missing from the result, not written with an
      // empty value.
      if (it.value().isEmpty()) {
        EXPECT_FALSE(made.contains(it.key())) << c.what << ": " << it.key().toStdString();
      } else {
        EXPECT_EQ(made.value(it.key()), it.value()) << c.what << ": " << it.key().toStdString();
      }
    }
  }
}

// Each line traces one branch: no filter, rounding, clamping above, clamping below, the code
// scaled by 100, and an unknown code.
TEST(NewProfileSettingsTest, EachFilterCodeGivesTheValueTheDeviceExpects) {
  EXPECT_EQ(gazeFilterValueFor(0, 70), 0);
  EXPECT_EQ(gazeFilterValueFor(5, 42.4), 42);
  EXPECT_EQ(gazeFilterValueFor(2, 120), 100);
  EXPECT_EQ(gazeFilterValueFor(3, -5), 0);
  EXPECT_EQ(gazeFilterValueFor(4, 55), 5500);
  EXPECT_EQ(gazeFilterValueFor(6, 50), std::nullopt);
}

}  // namespace
}  // namespace ravix
