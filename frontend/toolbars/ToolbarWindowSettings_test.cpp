// The toolbar windows' settings: the auto-hide clamp written back, colour and opacity.
#include "ToolbarWindowSettings.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <limits>

#include "SettingsTestFolder.h"

namespace ravix {
namespace {

class ToolbarWindowSettingsTest : public SettingsTestFolder {};

TEST_F(ToolbarWindowSettingsTest, AutoHideTimeIsClampedAndTheClampedValueWrittenBack) {
  // Each case gives the text stored, the time the read must return and whether the file must
  // change: 100.5 is above 100 and becomes 1.0, while exactly 10 is not above 10 and stays.
  const struct {
    const char* stored;
    double used;
    bool rewritten;
  } cases[] = {
      {"150", 1.0, true},  {"-3", 0.0, true}, {"20", 10.0, true},   {"7", 7.0, false},
      {"10", 10.0, false}, {"0", 0.0, false}, {"100.5", 1.0, true},
  };
  for (const auto& c : cases) {
    {
      QSettings profile;
      profile.clear();
      profile.setValue(QStringLiteral("Toolbar/autoHideTime"), QString::fromUtf8(c.stored));
      profile.sync();
    }
    QSettings profile;
    const ToolbarWindowSettings settings = readToolbarWindowSettings(profile);
    EXPECT_DOUBLE_EQ(settings.autoHideTimeS, c.used) << c.stored;
    // A separate QSettings reads back what the read left in the profile.
    QSettings reread;
    const QString onFile = reread.value(QStringLiteral("Toolbar/autoHideTime")).toString();
    if (c.rewritten) {
      EXPECT_DOUBLE_EQ(onFile.toDouble(), c.used) << c.stored << " on file: " << qPrintable(onFile);
    } else {
      // An unclamped value must still be the same text, which shows it was not rewritten.
      EXPECT_EQ(onFile, QString::fromUtf8(c.stored)) << "left as it was";
    }
  }
  // NaN cannot be seeded as text here, so the clamp is checked directly.
  EXPECT_DOUBLE_EQ(clampedAutoHideTime(std::numeric_limits<double>::quiet_NaN()), 1.0);
}

TEST_F(ToolbarWindowSettingsTest, MissingKeysReadAsDefaultsAndColourAndOpacityAreWrittenBack) {
  QSettings profile;
  profile.clear();
  const ToolbarWindowSettings settings = readToolbarWindowSettings(profile);
  // Grey 200, 200, 200 is the default; written as text it is #c8c8c8, since c8 in hex is 200.
  EXPECT_EQ(settings.color, QColor(200, 200, 200));
  EXPECT_FALSE(settings.locked);
  EXPECT_DOUBLE_EQ(settings.autoHideTimeS, 1.0);
  EXPECT_EQ(settings.opacityPercent, 40);
  QSettings reread;
  EXPECT_EQ(reread.value(QStringLiteral("Toolbar/color")).toString(), QStringLiteral("#c8c8c8"));
  // The opacity is written back even though it was missing and only its default was read.
  EXPECT_EQ(reread.value(QStringLiteral("Toolbar/opacity_percent")).toInt(), 40);
}

TEST_F(ToolbarWindowSettingsTest, AColourNameThatNamesNoColourGivesTheDefaultColour) {
  QSettings profile;
  profile.setValue(QStringLiteral("Toolbar/color"), QStringLiteral("not a colour"));
  // The same profile is read twice; the second read sees the new name, and darkred, a standard
  // colour name, parses to 0x8b, 0, 0.
  EXPECT_EQ(readToolbarWindowSettings(profile).color, QColor(200, 200, 200));
  profile.setValue(QStringLiteral("Toolbar/color"), QStringLiteral("darkred"));
  EXPECT_EQ(readToolbarWindowSettings(profile).color, QColor(0x8b, 0, 0));
}

}  // namespace
}  // namespace ravix
