// Restoring a profile's defaults from the organisation-wide file: what is copied, what is left
// out, what the start's gentler form keeps, and that nothing but the settings file changes.
#include "ProfileDefaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "SettingsCommit.h"
#include "SettingsStore.h"
#include "SettingsTestFolder.h"

namespace ravix {
namespace {

class ProfileDefaultsTest : public SettingsTestFolder {
 protected:
  void SetUp() override {
    SettingsTestFolder::SetUp();
    pointSettingsAtProfile(QStringLiteral("Anna"));
    // The expected results imply that Profiles/current_profile and Hub/show_tips are keys of the
    // system file itself, and that "sometimes" is refused. Site/extra is not in the table.
    Settings system = systemSettings();
    system.setValue(QStringLiteral("Profiles/current_profile"), QStringLiteral("Anna"));
    system.setValue(QStringLiteral("Hub/show_tips"), false);
    system.setValue(QStringLiteral("Toolbar/autoHideTime"), 2.5);
    system.setValue(QStringLiteral("Eye_Dwell/animation"), QStringLiteral("sometimes"));
    system.setValue(QStringLiteral("Site/extra"), QStringLiteral("kept as it stands"));
    ASSERT_TRUE(commitSettings(system));

    // The person's own values, one of which (autoHideTime 7.0) collides with a site-wide key. The
    // flush puts them on disk before each test starts.
    Settings profile;
    profile.setValue(QStringLiteral("Toolbar/autoHideTime"), 7.0);
    profile.setValue(QStringLiteral("Scrolling/speed"), 4);
    profile.setValue(QStringLiteral("My/own_key"), QStringLiteral("custom"));
    ASSERT_TRUE(commitSettings(profile));
    ASSERT_TRUE(SettingsStore::instance().flush());
  }

  // Reads the file anew from disk and sorts its keys, so the comparison does not depend on order.
  static QStringList profileKeys() {
    const Settings file(profileSettingsFile(QStringLiteral("Anna")));
    QStringList keys = file.allKeys();
    keys.sort();
    return keys;
  }
  static QVariant profileValue(const char* key) {
    const Settings file(profileSettingsFile(QStringLiteral("Anna")));
    return file.value(QString::fromLatin1(key));
  }
};

TEST_F(ProfileDefaultsTest, ReplacingLeavesOnlyTheSiteWideDefaultsTheTableAccepts) {
  Settings profile;
  const ProfileDefaultsResult result =
      restoreProfileDefaults(profile, systemSettings(), ProfileDefaultsMode::Replace);

  EXPECT_TRUE(result.written);
  // Replace clears the person's keys. Of the five system keys, only the unknown one and the
  // accepted one reach the profile.
  EXPECT_EQ(profileKeys(), QStringList({"Site/extra", "Toolbar/autoHideTime"}))
      << "custom keys are gone; the system file's own keys and a refused value are not copied";
  EXPECT_EQ(profileValue("Toolbar/autoHideTime").toDouble(), 2.5);
  EXPECT_EQ(profileValue("Site/extra").toString(), "kept as it stands");
  EXPECT_EQ(result.refused, QStringList{"Eye_Dwell/animation"});
  // The refused key is logged exactly once.
  EXPECT_EQ(loggedCount("Eye_Dwell/animation"), 1);
}

TEST_F(ProfileDefaultsTest, ASiteWideAutomaticGainOrBandwidthIsCopiedAsTheDeviceTakesIt) {
  Settings system = systemSettings();
  system.setValue(QStringLiteral("EyeTracker/GainValue"), QStringLiteral("Auto"));
  system.setValue(QStringLiteral("EyeTracker/BandwidthPercentTracking"), QStringLiteral("auto"));
  system.setValue(QStringLiteral("Zelt2/BandwidthPercentTracking"), QStringLiteral("Auto"));
  system.setValue(QStringLiteral("EyeTracker/BandwidthPercentFull"), QStringLiteral("Auto"));
  ASSERT_TRUE(commitSettings(system));
  Settings profile;
  const ProfileDefaultsResult result =
      restoreProfileDefaults(profile, systemSettings(), ProfileDefaultsMode::Replace);
  // The site-wide "Auto" and "auto" are accepted and copied with their spelling kept, while the
  // same word for the full-frame bandwidth is refused.
  EXPECT_EQ(profileValue("EyeTracker/GainValue").toString(), "Auto");
  EXPECT_EQ(profileValue("EyeTracker/BandwidthPercentTracking").toString(), "auto");
  EXPECT_EQ(profileValue("Zelt2/BandwidthPercentTracking").toString(), "Auto");
  EXPECT_TRUE(result.refused.contains("EyeTracker/BandwidthPercentFull"))
      << "the full-frame bandwidth has no automatic mode";
}

TEST_F(ProfileDefaultsTest, FillingAtStartKeepsWhatTheProfileHolds) {
  Settings profile;
  restoreProfileDefaults(profile, systemSettings(), ProfileDefaultsMode::FillMissing);

  // FillMissing keeps all three of the person's keys and adds only Site/extra. autoHideTime is
  // already present, so it is skipped.
  EXPECT_EQ(profileKeys(),
            QStringList({"My/own_key", "Scrolling/speed", "Site/extra", "Toolbar/autoHideTime"}));
  EXPECT_EQ(profileValue("Toolbar/autoHideTime").toDouble(), 7.0) << "the person's value stays";
  EXPECT_EQ(profileValue("My/own_key").toString(), "custom");
}

TEST_F(ProfileDefaultsTest, OnlyTheSettingsFileChangesInTheProfileFolder) {
  const QString folder = profileFolder(QStringLiteral("Anna"));
  const QString calibration = folder + QStringLiteral("/SondrelCalibration_Default_User.cal");
  const QString layout = folder + QStringLiteral("/xml/Basic.xml");
  ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/xml")));
  for (const QString& path : {calibration, layout}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("calibration or layout bytes\n");
  }
  const QDateTime calibrationTime = QFileInfo(calibration).lastModified();

  // Both modes run one after the other on the same folder. Each must leave the files' contents,
  // the calibration file's time and the folder's listing as they were.
  for (const ProfileDefaultsMode mode :
       {ProfileDefaultsMode::Replace, ProfileDefaultsMode::FillMissing}) {
    Settings profile;
    restoreProfileDefaults(profile, systemSettings(), mode);
    for (const QString& path : {calibration, layout}) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
      EXPECT_EQ(file.readAll(), QByteArray("calibration or layout bytes\n")) << qPrintable(path);
    }
    EXPECT_EQ(QFileInfo(calibration).lastModified(), calibrationTime);
    QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    entries.sort();
    EXPECT_EQ(entries, QStringList({"Morvane", "SondrelCalibration_Default_User.cal", "xml"}));
  }
}

// The hand-written file already holds both keys the profile could take, so FillMissing skips them
// and copies nothing.
TEST_F(ProfileDefaultsTest, AProfileThatAlreadyHoldsTheDefaultsIsNotRewritten) {
  // Written by hand: a rewrite by Settings would drop the comment and the blanks.
  const QByteArray handKept =
      "; kept by hand\n[Site]\nextra = kept as it stands\n\n[Toolbar]\nautoHideTime = 7\n";
  QFile file(profileSettingsFile(QStringLiteral("Anna")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(handKept);
  file.close();
  // The store reads the profile again, so it sees the hand-written file instead of what the
  // fixture left.
  readSettingsAfresh();

  Settings profile;
  const ProfileDefaultsResult result =
      restoreProfileDefaults(profile, systemSettings(), ProfileDefaultsMode::FillMissing);
  // Syncing and flushing would write any change that was pending, so unchanged bytes show that
  // nothing was written.
  profile.sync();
  ASSERT_TRUE(SettingsStore::instance().flush());
  EXPECT_TRUE(result.written);
  EXPECT_TRUE(result.copied.isEmpty());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), handKept);
}

}  // namespace
}  // namespace ravix
