// Tests of committing settings: a write that fails is reported, never lost silently.
#include "SettingsCommit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// A link at the settings file's name is replaced by a copy of what it names; the write that found
// it then goes into that copy at once and is not reported as failed, whatever the object had read.
TEST_F(SettingsCommitTest, TheWriteThatReplacesALinkIsOnDiskAndNotReportedAsFailed) {
  struct Case {
    const char* name;
    QByteArray linked;  // what the link names
    bool readFirst;     // the object read the file through the link before the write
  };
  const Case cases[] = {
      {"settings, not read before", "[Toolbar]\nenabled=false\n", false},
      {"settings, read before", "[Toolbar]\nenabled=false\n", true},
      {"notes, not read before", "a person's own notes, not settings\n", false},
      {"notes, read before", "a person's own notes, not settings\n", true},
  };
  takeFailedSettingsWrites();  // what earlier tests of this process left
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString elsewhere = dataPath() + QStringLiteral("/elsewhere%1.txt").arg(++n);
    {
      QFile target(elsewhere);
      ASSERT_TRUE(target.open(QIODevice::WriteOnly) && target.write(c.linked) == c.linked.size());
    }
    const QString path = dataPath() + QStringLiteral("/Anna%1/Morvane/Ravix.ini").arg(n);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_EQ(::symlink(qPrintable(elsewhere), qPrintable(path)), 0);

    QStringList reported;
    const QMetaObject::Connection connection =
        QObject::connect(&SettingsWriteReports::instance(), &SettingsWriteReports::writeFailed,
                         [&](const QString& fileName, const QString&) { reported << fileName; });
    QSettings settings(path, QSettings::IniFormat);
    if (c.readFirst) settings.value(QStringLiteral("Toolbar/enabled"));
    settings.setValue(QStringLiteral("Hub/visual_indicator_size"), 50);
    const bool committed = commitSettings(settings);
    QObject::disconnect(connection);

    EXPECT_TRUE(committed);
    EXPECT_EQ(reported, QStringList());
    EXPECT_TRUE(takeFailedSettingsWrites().isEmpty());
    EXPECT_EQ(loggedCount(QStringLiteral("could not be saved")), 0) << qPrintable(allLogged());
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    const QSettings after(path, QSettings::IniFormat);
    EXPECT_EQ(after.value(QStringLiteral("Hub/visual_indicator_size")).toInt(), 50)
        << "the value is in the file when the write returns";
    QFile target(elsewhere);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), c.linked) << "the file the link named is left alone";
  }
}

// A link whose name leaves no room for a copy or a name aside beside it (a name of 248 bytes: the
// lock's name still fits, so Qt would write): it is removed, never written through, even by the
// settings object's own write when it is destroyed, and the write goes into a file of its own.
TEST_F(SettingsCommitTest, ALinkThatCanBeNeitherCopiedNorMovedAsideIsNeverWrittenThrough) {
  takeFailedSettingsWrites();  // what earlier tests of this process left
  const QString elsewhere = dataPath() + QStringLiteral("/elsewhere.txt");
  const QByteArray linked = "[Toolbar]\nenabled=false\n";
  {
    QFile target(elsewhere);
    ASSERT_TRUE(target.open(QIODevice::WriteOnly) && target.write(linked) == linked.size());
  }
  const QString folder = dataPath() + QStringLiteral("/Anna/Morvane");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString path = folder + QLatin1Char('/') + QString(244, QLatin1Char('p')) +
                       QStringLiteral(".ini");
  ASSERT_EQ(::symlink(qPrintable(elsewhere), qPrintable(path)), 0);

  bool committed = false;
  {
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(QStringLiteral("Hub/visual_indicator_size"), 50);
    committed = commitSettings(settings);
  }
  QFile target(elsewhere);
  ASSERT_TRUE(target.open(QIODevice::ReadOnly));
  EXPECT_EQ(target.readAll(), linked) << "the file the link named is left alone";
  EXPECT_TRUE(committed);
  EXPECT_TRUE(takeFailedSettingsWrites().isEmpty()) << qPrintable(allLogged());
  EXPECT_FALSE(QFileInfo(path).isSymLink());
  const QSettings after(path, QSettings::IniFormat);
  EXPECT_EQ(after.value(QStringLiteral("Toolbar/enabled")).toString(), "false")
      << "the settings read through the link are kept";
  EXPECT_EQ(after.value(QStringLiteral("Hub/visual_indicator_size")).toInt(), 50);
  EXPECT_EQ(loggedCount(elsewhere), 1) << qPrintable(allLogged());
}

}  // namespace
}  // namespace ravix
