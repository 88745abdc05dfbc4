// The Hub's restore of the profile's defaults on a real Hub with the simulated device: what the
// profile file holds afterwards, the scroll overlay, the calibration file, and the start's
// gentle form that keeps what a profile holds.
#include <QDir>
#include <QFile>
#include "Settings.h"

#include "HubTesting.h"
#include "ScrollWidget.h"
#include "SettingDefaults.h"
#include "SettingsCommit.h"
#include "Sondrel2Thread.h"

namespace ravix {
namespace {

// Opens the profile by the file name that a default Settings resolves to, so that each check reads
// that file by its path after the Hub has written it.
Settings profileFile() { return Settings(Settings().fileName()); }

// Writes one value into the system settings file, which both restore modes take their site-wide
// defaults from; a failed ASSERT here returns only from this helper.
void setSiteWideDefault(const char* key, const QVariant& value) {
  Settings system = systemSettings();
  system.setValue(QString::fromLatin1(key), value);
  ASSERT_TRUE(commitSettings(system));
}

using HubRestoreDefaultsTest = HubTestBase;

// After the Replace restore, the profile holds only the site-wide default (2.5 beats the profile's
// 9.0) and the readers' table defaults. The custom key is gone, the Hub itself reads the default
// indicator size rather than 55, and the calibration file keeps its bytes.
TEST_F(HubRestoreDefaultsTest, RestoringLeavesTheSiteDefaultsAndTheReadersDefaultsOnly) {
  setSiteWideDefault("Toolbar/autoHideTime", 2.5);
  HubForTesting hub;
  ASSERT_FALSE(hub.exitRequested()) << "the Hub did not start on the simulated device";
  ASSERT_TRUE(processEventsUntil(hookLoopStarted, 10'000))
      << "the hook thread never started its hooks (until then it may write back its settings)";
  {
    // These values must be committed before the restore runs, so that the restore has something to
    // replace.
    Settings profile;
    profile.setValue(QStringLiteral("My/own_key"), QStringLiteral("custom"));
    profile.setValue(QStringLiteral("Toolbar/autoHideTime"), 9.0);
    profile.setValue(QStringLiteral("Hub/visual_indicator_size"), 55);
    profile.setValue(QStringLiteral("Eye_Dwell/animation"), false);
    ASSERT_TRUE(commitSettings(profile));
  }
  const QString calibrationPath =
      profileFolder(hub.currentProfile()) + QLatin1Char('/') + QLatin1String(kCalibrationFileName);
  const QByteArray calibration = "the person's calibration\n";
  {
    QFile file(calibrationPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(calibration);
  }
  // The overlay is shown in both directions so that the restore's call to stopScrolling can be
  // seen to hide it and clear its mode.
  ScrollWidget& overlay = *hub.scrollWidget();
  overlay.setVerticalScrolling(true);
  overlay.setHorizontalScrolling(true);
  ASSERT_TRUE(processEventsUntil([&] { return overlay.isVisible(); }, 10'000))
      << "the scroll overlay never showed";

  hub.doRestoreDefaults();

  EXPECT_FALSE(overlay.isVisible());
  EXPECT_EQ(overlay.scrollMode(), ScrollOverlayControl::kNone);
  const Settings profile = profileFile();
  EXPECT_FALSE(profile.contains(QStringLiteral("My/own_key"))) << "a custom key stayed";
  EXPECT_EQ(profile.value(QStringLiteral("Toolbar/autoHideTime")).toDouble(), 2.5)
      << "the system file's value is the profile's default";
  // The values are compared as strings, so a boolean or number written back matches the table's
  // default however its type is stored.
  for (const char* key : {"Hub/visual_indicator_size", "Eye_Dwell/animation", "Toolbar/enabled",
                          "hide_cursor_on_exes"}) {
    const QString name = QString::fromLatin1(key);
    ASSERT_TRUE(profile.contains(name)) << key << " was not written back";
    EXPECT_EQ(profile.value(name).toString(), settingDefaultValue(name).toString()) << key;
  }
  EXPECT_DOUBLE_EQ(hub.settings().visualIndicatorSize, 40);
  QFile file(calibrationPath);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the calibration file is gone";
  EXPECT_EQ(file.readAll(), calibration);
}

// The start's FillMissing mode keeps the profile's own 4 over the site-wide 6, keeps the custom
// key, and adds only the missing Toolbar/autoHideTime.
TEST_F(HubRestoreDefaultsTest, AStartKeepsTheValuesOfAProfileWithTooFewKeys) {
  setSiteWideDefault("Toolbar/autoHideTime", 2.5);
  setSiteWideDefault("Scrolling/speed", 6);
  {
    Settings profile;
    profile.setValue(QStringLiteral("Scrolling/speed"), 4);
    profile.setValue(QStringLiteral("My/own_key"), QStringLiteral("custom"));
    ASSERT_TRUE(commitSettings(profile));
  }
  // Building the Hub is expected to run the start's restore on this two-key profile, before the
  // file is checked.
  HubForTesting hub;
  ASSERT_TRUE(hub.defaultsRestored()) << "a profile of two keys needs its defaults";

  const Settings profile = profileFile();
  EXPECT_EQ(profile.value(QStringLiteral("Scrolling/speed")).toInt(), 4);
  EXPECT_EQ(profile.value(QStringLiteral("My/own_key")).toString(), "custom");
  EXPECT_EQ(profile.value(QStringLiteral("Toolbar/autoHideTime")).toDouble(), 2.5)
      << "the site-wide default the profile lacked was added";
}

}  // namespace
}  // namespace ravix
