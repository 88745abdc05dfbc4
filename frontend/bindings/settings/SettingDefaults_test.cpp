// Tests of the table of defaults: one entry a key, and every default survives its own file.
#include "SettingDefaults.h"

#include <gtest/gtest.h>

#include <QSet>
#include "Settings.h"
#include <QTemporaryDir>

#include "SettingsReader.h"
#include "SettingsTestFolder.h"

namespace ravix {
namespace {

using SettingDefaultsTest = SettingsTestFolder;

TEST_F(SettingDefaultsTest, EveryKeyHasOneEntry) {
  QSet<QString> seen;
  for (const SettingDefault& setting : settingDefaults()) {
    EXPECT_FALSE(seen.contains(setting.key)) << qPrintable(setting.key) << " twice";
    seen.insert(setting.key);
    EXPECT_TRUE(setting.value.isValid()) << qPrintable(setting.key);
    EXPECT_STRNE(setting.owner, "") << qPrintable(setting.key);
  }
}

// A default that is outside its own range, or stored in a form its reader refuses, would be
// logged as wrong by every reader after the first write-back.
TEST_F(SettingDefaultsTest, EveryDefaultWrittenToAFileReadsBackAsItselfWithoutComplaint) {
  const QString path = dataPath() + QStringLiteral("/defaults.ini");
  {
    Settings file(path);
    for (const SettingDefault& setting : settingDefaults()) {
      file.setValue(setting.key, setting.value);
    }
  }
  const Settings file(path);
  for (const SettingDefault& setting : settingDefaults()) {
    ASSERT_TRUE(file.contains(setting.key)) << qPrintable(setting.key);
    EXPECT_TRUE(settingValueIsValid(file, setting.key))
        << qPrintable(setting.key) << " stored as "
        << qPrintable(file.value(setting.key).toString());
    EXPECT_EQ(readSetting(file, setting.key).toString(), setting.value.toString())
        << qPrintable(setting.key);
  }
  EXPECT_EQ(allLogged(), QString());
}

}  // namespace
}  // namespace ravix
