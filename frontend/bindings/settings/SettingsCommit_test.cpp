// Tests of committing settings: a write that fails is reported, never lost silently.
#include "SettingsCommit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "SettingsTestFolder.h"

namespace ravix {
namespace {

using SettingsCommitTest = SettingsTestFolder;

TEST_F(SettingsCommitTest, AWriteThatFailsIsReportedWithItsFile) {
  // A file where the settings file's folder is expected: the write cannot succeed, even as root.
  QFile blocker(dataPath() + QStringLiteral("/Anna"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString path = dataPath() + QStringLiteral("/Anna/Morvane/Ravix.ini");

  QStringList reported;
  const QMetaObject::Connection connection =
      QObject::connect(&SettingsWriteReports::instance(), &SettingsWriteReports::writeFailed,
                       [&](const QString& fileName, const QString&) { reported << fileName; });
  QSettings settings(path, QSettings::IniFormat);
  settings.setValue(QStringLiteral("Toolbar/enabled"), false);
  EXPECT_FALSE(commitSettings(settings));
  QObject::disconnect(connection);

  EXPECT_EQ(reported, QStringList{path});
  EXPECT_EQ(loggedCount(QStringLiteral("could not be saved to ") + path), 1)
      << qPrintable(allLogged());
}

TEST_F(SettingsCommitTest, AWriteThatWorksIsOnDiskWhenCommitReturns) {
  const QString path = dataPath() + QStringLiteral("/Anna/Morvane/Ravix.ini");
  QSettings settings(path, QSettings::IniFormat);
  settings.setValue(QStringLiteral("Toolbar/enabled"), false);
  EXPECT_TRUE(commitSettings(settings));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("enabled=false"));
  EXPECT_EQ(allLogged(), QString());
}

}  // namespace
}  // namespace ravix
