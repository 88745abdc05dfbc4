// Tests of the Hub's own settings: a fresh install fills the system and profile files with the
// table's defaults, the dwell-area size rewrites its keys, a profile switch moves the settings,
// and the hub window's layout on a screen.
#include "HubSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "SettingDefaults.h"
#include "SettingsCommit.h"
#include "SettingsStore.h"
#include "SettingsTestFolder.h"

namespace ravix {
namespace {

using namespace std::chrono_literals;

using HubSettingsTest = SettingsTestFolder;

// The Hub's first read on a fresh install, as Hub::readSettings makes it.
HubSettings firstRead() {
  // An empty current name makes the profile differ, so the first read points settings at the
  // profile and makes its folder.
  const ProfileSwitch profile = switchProfileFolder(QString());
  EXPECT_TRUE(profile.switched);
  Settings settings;
  HubSettings hub = readHubSettings(settings);
  // readHubSettings does not sync, so the write-backs are handed on only by this commit.
  EXPECT_TRUE(commitSettings(settings));
  return hub;
}

TEST_F(HubSettingsTest, AFreshInstallWritesTheProfileAndItsWriteBackKeysWithTheirDefaults) {
  const HubSettings hub = firstRead();

  const Settings system = systemSettings();
  EXPECT_EQ(system.value(QStringLiteral("Profiles/current_profile")).toString(),
            QStringLiteral("Profile"));
  EXPECT_TRUE(QDir(profileFolder(QStringLiteral("Profile"))).exists());

  const Settings profile(profileSettingsFile(QStringLiteral("Profile")));
  // The sorted list of the only keys a fresh read may write: the indicator size, written on every
  // read, and the three write-back keys that a fresh profile lacks.
  const QStringList written{"Eye_Dwell/animation", "Hub/visual_indicator_size", "Toolbar/enabled",
                            "hide_cursor_on_exes"};
  QStringList keys = profile.allKeys();
  keys.sort();
  EXPECT_EQ(keys, written) << "the dwell-area keys equal medium's size and are not written";
  for (const QString& key : written) {
    const QVariant expected = settingDefaultValue(key);
    EXPECT_EQ(profile.value(key).toString(), expected.toString()) << qPrintable(key);
    // A list default is compared again as a list, beyond the text comparison above.
    if (expected.typeId() == QMetaType::QStringList) {
      EXPECT_EQ(profile.value(key).toStringList(), expected.toStringList()) << qPrintable(key);
    }
  }
  EXPECT_DOUBLE_EQ(hub.visualIndicatorSize, 40);
  EXPECT_DOUBLE_EQ(hub.dwellArea.width, 3.5);
  EXPECT_DOUBLE_EQ(hub.dwellArea.height, 6.0);
  EXPECT_DOUBLE_EQ(hub.linesToJump, 0) << "Auto gives no lines to jump";
  EXPECT_EQ(hub.widgetSizeCode, 3);
  EXPECT_TRUE(hub.toolbarEnabled);
  // The read is expected to record nothing in the test folder's log.
  EXPECT_EQ(allLogged(), QString());
}

TEST_F(HubSettingsTest, AnIndicatorSizeThatIsNotTakenStaysInTheFileAsWritten) {
  firstRead();
  // An overflowing, a negative and a non-numeric size, each refused by the read.
  for (const char* stored : {"1e300", "-5", "huge"}) {
    {
      Settings profile;
      profile.setValue(QStringLiteral("Hub/visual_indicator_size"), QString::fromLatin1(stored));
    }
    Settings profile;
    const HubSettings hub = readHubSettings(profile);
    ASSERT_TRUE(commitSettings(profile));
    EXPECT_DOUBLE_EQ(hub.visualIndicatorSize, 40) << stored;
    const Settings file(profileSettingsFile(QStringLiteral("Profile")));
    EXPECT_EQ(file.value("Hub/visual_indicator_size").toString(), QString::fromLatin1(stored));
  }
}

TEST_F(HubSettingsTest, TheDwellAreaSizeSetsAndRewritesTheAreaKeys) {
  struct Case {
    const char* rectSize;
    double storedWidth;  // 0: none stored
    double width;
    double height;
    const char* rectSizeAfter;
  };
  // Traced: "Large" with no stored width takes 5.25 x 9 and writes both keys; "huge" is unknown,
  // so rect_size becomes "medium" and the stored 7.0 is replaced by 3.5; "small" keeps its
  // matching 2.8.
  const Case cases[] = {
      {"Large", 0, 5.25, 9.0, "Large"},
      {"very LARGE", 3.5, 7.0, 12.0, "very LARGE"},
      {"small", 2.8, 2.8, 4.8, "small"},
      {"huge", 7.0, 3.5, 6.0, "medium"},
  };
  firstRead();
  for (const Case& c : cases) {
    {
      Settings profile;
      profile.setValue(QStringLiteral("Eye_Dwell/rect_size"), QString::fromLatin1(c.rectSize));
      // Both area keys are cleared so that only the case's stored width is present.
      profile.remove(QStringLiteral("Eye_Dwell/eye_dwell_area_width"));
      profile.remove(QStringLiteral("Eye_Dwell/eye_dwell_area_height"));
      if (c.storedWidth != 0) {
        profile.setValue(QStringLiteral("Eye_Dwell/eye_dwell_area_width"), c.storedWidth);
      }
    }
    Settings profile;
    const HubSettings hub = readHubSettings(profile);
    ASSERT_TRUE(commitSettings(profile));
    EXPECT_DOUBLE_EQ(hub.dwellArea.width, c.width) << c.rectSize;
    EXPECT_DOUBLE_EQ(hub.dwellArea.height, c.height) << c.rectSize;
    const Settings file(profileSettingsFile(QStringLiteral("Profile")));
    EXPECT_EQ(file.value("Eye_Dwell/rect_size").toString(), QString::fromLatin1(c.rectSizeAfter))
        << c.rectSize;
    // The fallbacks are medium's size because a key equal to the size's number is not rewritten
    // and may stay absent.
    EXPECT_EQ(file.value("Eye_Dwell/eye_dwell_area_width", 3.5).toDouble(), c.width) << c.rectSize;
    EXPECT_EQ(file.value("Eye_Dwell/eye_dwell_area_height", 6.0).toDouble(), c.height)
        << c.rectSize;
  }
  EXPECT_EQ(toolbarWidgetSizeCode(QStringLiteral("Very Small")), 1);
  EXPECT_EQ(toolbarWidgetSizeCode(QStringLiteral("gigantic")), 3);
}

TEST_F(HubSettingsTest, ChangingTheCurrentProfileMovesEveryLaterReadAndWrite) {
  firstRead();
  {
    Settings system = systemSettings();
    system.setValue(QStringLiteral("Profiles/current_profile"), QStringLiteral("Anna"));
  }
  // From Profile to Anna: a new name, so the switch happens and Anna's missing folder is made.
  const ProfileSwitch toAnna = switchProfileFolder(QStringLiteral("Profile"));
  EXPECT_EQ(toAnna.name, QStringLiteral("Anna"));
  EXPECT_TRUE(toAnna.switched);
  EXPECT_TRUE(toAnna.folderCreated) << "a calibration is saved into a new profile's folder";
  // A default-constructed Settings now opens Anna's file.
  EXPECT_EQ(Settings().fileName(), profileSettingsFile(QStringLiteral("Anna")));

  // Repeating the same name changes nothing.
  const ProfileSwitch again = switchProfileFolder(QStringLiteral("Anna"));
  EXPECT_FALSE(again.switched);
  EXPECT_FALSE(again.folderCreated);

  {
    Settings system = systemSettings();
    // A name that climbs out of the profiles folder.
    system.setValue(QStringLiteral("Profiles/current_profile"), QStringLiteral("../Escape"));
  }
  const ProfileSwitch refused = switchProfileFolder(QStringLiteral("Anna"));
  EXPECT_EQ(refused.name, QStringLiteral("Profile")) << "a refused name means the default";
  // Nothing was made outside the profiles folder, and settings fall back to the default profile's
  // file.
  EXPECT_FALSE(QFileInfo::exists(profilesFolder() + QStringLiteral("/../Escape")));
  EXPECT_EQ(Settings().fileName(), profileSettingsFile(QStringLiteral("Profile")));
}

TEST_F(HubSettingsTest, AProfileFolderThatCannotBeMadeIsSaid) {
  {
    Settings system = systemSettings();
    system.setValue(QStringLiteral("Profiles/current_profile"), QStringLiteral("Anna"));
  }
  // A plain file at the folder's path makes mkpath fail; the profiles folder is made first so the
  // file can be created.
  QFile blocker(profileFolder(QStringLiteral("Anna")));
  ASSERT_TRUE(QDir().mkpath(profilesFolder()));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)) << "a file where the folder is expected";
  blocker.close();
  // An empty current name forces the switch, so making the folder is attempted.
  const ProfileSwitch result = switchProfileFolder(QString());
  EXPECT_TRUE(result.folderMissing);
  // Exactly one log line names the folder.
  EXPECT_EQ(loggedCount(profileFolder(QStringLiteral("Anna"))), 1) << qPrintable(allLogged());

  Settings profile;
  readHubSettings(profile);
  EXPECT_TRUE(commitSettings(profile));
  // The commit still succeeds; only the store's flush reports, within 2 s, that the write-backs
  // cannot be saved.
  EXPECT_FALSE(SettingsStore::instance().flush(2s)) << "the profile's write-backs cannot be saved";
}

TEST_F(HubSettingsTest, TheHubIsLaidOutFromTheScreenHeight) {
  // A 1920 x 1080 screen placed right of another: 0.65 * 1080 = 702, left 1920 + 609, top 31,
  // height 702 + 140.
  const HubScreenLayout layout = hubLayoutForScreen(QRect(1920, 0, 1920, 1080));
  EXPECT_EQ(layout.tabSize, 702);
  EXPECT_EQ(layout.hubGeometry, QRect(1920 + 609, 31, 702, 842));
}

}  // namespace
}  // namespace ravix
