// Test fixture of the tests that build toolbars from real layout files: the scratch settings
// folder (SettingsTestFolder) with the profile's layout folder in it, a layout file written
// there and made the profile's, the profile's values as the manager reads them, and notices
// that go nowhere.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include "Settings.h"
#include <QString>
#include <QVariant>

#include "SettingsTestFolder.h"
#include "ToolbarManagerForTesting.h"
#include "UserNotices.h"

namespace ravix {

class SilentNotices : public UserNotices {
 public:
  void warning(const QString&) override {}
  void critical(const QString&) override {}
  void endProgram(RavixExitCode) override {}
};

class ToolbarLayoutTest : public SettingsTestFolder {
 protected:
  void SetUp() override {
    SettingsTestFolder::SetUp();
    ensureTestApplication();
    ASSERT_TRUE(QDir().mkpath(layoutFolder()));
  }

  QString layoutFolder() const { return dataPath() + QStringLiteral("/xml"); }
  QString layoutPath(const QString& name) const { return layoutFolder() + '/' + name; }

  // Writes `content` as the layout file `name` and makes it the profile's layout.
  void useLayout(const QString& name, const QByteArray& content) {
    QFile file(layoutPath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    setProfileValue(QStringLiteral("Toolbar/xmlName"), name);
  }

  static void setProfileValue(const QString& key, const QVariant& value) {
    Settings profile;
    profile.setValue(key, value);
    profile.sync();
  }
  static QVariant profileValue(const QString& key) {
    const Settings profile;
    return profile.value(key);
  }
};

}  // namespace ravix
