// Tests of the front end's log: the size limit, whole lines from several threads, what each
// handler writes, and a fatal message on disk before the process ends.
#include "RavixLog.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "HostileFiles.h"
#include "LogFlush.h"
#include "ScopedEnvironment.h"
#include "platform/DataFolders.h"

namespace ravix {
namespace {

QString readAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

class RavixLogTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
  void TearDown() override {
    qInstallMessageHandler(nullptr);
    closeLogFile();
  }
  QString path() const { return folder_.filePath("Ravix_log.txt"); }

  QTemporaryDir folder_;
};

TEST_F(RavixLogTest, AFullLogIsEmptiedAndASmallerOneAppendedTo) {
  struct Case {
    qint64 sizeBytes;
    bool keptOldText;
  };
  for (const Case c : {Case{kLogSizeLimitBytes - 1, true}, Case{kLogSizeLimitBytes, false}}) {
    {
      QFile file(path());
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(QByteArray(c.sizeBytes, 'x'));
    }
    ASSERT_TRUE(openLogFile(path()));
    qInstallMessageHandler(logMessageHandler);
    qWarning("after opening");
    closeLogFile();
    const QString text = readAll(path());
    EXPECT_EQ(text.startsWith('x'), c.keptOldText) << "size " << c.sizeBytes;
    EXPECT_EQ(text.size() > kLogSizeLimitBytes - 1, c.keptOldText) << "size " << c.sizeBytes;
    EXPECT_TRUE(text.endsWith("after opening\n")) << "size " << c.sizeBytes;
  }
}

TEST_F(RavixLogTest, TheNormalHandlerDropsDebugMessagesAndTheVerboseOneWritesThem) {
  ASSERT_TRUE(openLogFile(path()));
  EXPECT_EQ(logFileName(), path());
  qInstallMessageHandler(logMessageHandler);
  qDebug("quiet debug");
  qWarning("normal warning");
  qCritical("normal critical");
  qInstallMessageHandler(verboseMessageHandler);
  qDebug("verbose debug");
  flushLog();  // the flusher the device bindings call is the log's own
  const QString text = readAll(path());
  EXPECT_FALSE(text.contains("quiet debug")) << qPrintable(text);
  EXPECT_TRUE(text.contains("normal warning\nnormal critical\nverbose debug\n"))
      << qPrintable(text);
}

TEST_F(RavixLogTest, ThreeThreadsWriteWholeLines) {
  ASSERT_TRUE(openLogFile(path()));
  qInstallMessageHandler(verboseMessageHandler);
  constexpr int kLinesPerThread = 2000;
  std::vector<std::thread> threads;
  for (char name : {'a', 'b', 'c'}) {
    threads.emplace_back([name] {
      const std::string line(120, name);
      for (int i = 0; i < kLinesPerThread; ++i) qDebug("%s", line.c_str());
    });
  }
  for (std::thread& thread : threads) thread.join();
  closeLogFile();

  int written = 0;
  for (const QString& line : readAll(path()).split('\n')) {
    if (line.size() != 120 || line.count(line.front()) != 120) continue;
    ++written;
  }
  EXPECT_EQ(written, 3 * kLinesPerThread) << "every line is 120 copies of one thread's letter";
}

// Whatever stands at the log's name and is not a regular file of the user's (a FIFO, a folder, a
// link, a second name of a file elsewhere, or another user's file, which only the administrator
// can put in the user's own folder) is moved aside whole and never written.
TEST_F(RavixLogTest, WhatIsNotARegularFileAtTheLogsNameIsMovedAsideAndNeverWrittenThrough) {
  using platform::testing::HostileKind;
  // A file outside the log's folder that a link at the log's name points to.
  const QString elsewhere = folder_.filePath("elsewhere.txt");
  struct Case {
    const char* what;
    std::optional<HostileKind> kind;  // none: a link to that file, or a hard link to it
    QString told;                     // what the log says stood there, and whose it was
    bool ofAnotherUser = false;       // instead: a file of user 65534 (made so by root)
    bool hardLink = false;            // instead: a second name of that file
  };
  const QString me = QStringLiteral("user %1").arg(::geteuid());
  const Case cases[] = {
      {"a FIFO", HostileKind::Fifo, "a FIFO of " + me + " (mode "},
      {"a folder", HostileKind::Folder, "a folder of " + me + " (mode "},
      {"a link to a device", HostileKind::Device, "a link of " + me},
      {"a link to nothing", HostileKind::DanglingLink, "a link of " + me},
      {"a link to a file", std::nullopt, "a link of " + me},
      {"a file of user 65534", std::nullopt, "a file of user 65534 (mode ", true},
      {"a hard link to a file", std::nullopt, "a file with 2 names (hard links) of " + me, false,
       true},
  };
  {
    QFile target(elsewhere);
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write("someone else's file\n");
  }
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.ofAnotherUser && ::geteuid() != 0) continue;  // only root can give a file away
    const QString log = folder_.filePath(QStringLiteral("case%1/Ravix_log.txt").arg(++n));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(log).absolutePath()));
    if (c.ofAnotherUser) {
      QFile file(log);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      ASSERT_EQ(::chown(qPrintable(log), 65534, 65534), 0);
    } else if (c.hardLink) {
      ASSERT_EQ(::link(qPrintable(elsewhere), qPrintable(log)), 0);
    } else if (c.kind) {
      platform::testing::MakeHostilePath(*c.kind, QFile::encodeName(log).toStdString(), 0);
    } else {
      ASSERT_EQ(::symlink(qPrintable(elsewhere), qPrintable(log)), 0);
    }
    bool opened = false;
    EXPECT_TRUE(platform::testing::ReturnsWithin(
        [&] {
          opened = openLogFile(log);
          qInstallMessageHandler(logMessageHandler);
          qWarning("a line of the log");
          qInstallMessageHandler(nullptr);
          closeLogFile();
        },
        std::chrono::seconds(10), "opening and writing the log"));
    EXPECT_TRUE(opened);
    struct stat info {};
    ASSERT_EQ(::lstat(qPrintable(log), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << "the log is a regular file of its own";
    const QString text = readAll(log);
    EXPECT_TRUE(text.contains(QStringLiteral("The log's place %1 held %2").arg(log, c.told)) &&
                text.contains(QStringLiteral(": it is kept as %1.in-the-way-").arg(log)))
        << qPrintable(text);
    EXPECT_TRUE(text.endsWith("a line of the log\n")) << qPrintable(text);
    EXPECT_EQ(QDir(QFileInfo(log).absolutePath())
                  .entryList({"Ravix_log.txt.in-the-way-*"},
                             QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                  .size(),
              1)
        << "what was there is kept";
  }
  EXPECT_EQ(readAll(elsewhere), "someone else's file\n");
}

// Ravix runs for days, and the run-time folder may be cleaned meanwhile: the next pass's log
// makes the suite's own folder again rather than going without a log.
TEST_F(RavixLogTest, ARunTimeFolderRemovedSinceItWasLookedForIsMadeAgainForTheLog) {
  platform::testing::ScopedEnvironment environment;
  environment.set(platform::kDataDirVariable, qPrintable(folder_.path()));
  const QString log = defaultLogPath();
  ASSERT_EQ(log, folder_.filePath("run/Ravix_log.txt"));
  ASSERT_TRUE(QDir(folder_.filePath("run")).removeRecursively());
  ASSERT_EQ(defaultLogPath(), log);
  EXPECT_TRUE(openLogFile(log));
  qInstallMessageHandler(logMessageHandler);
  qWarning("after the cleaning");
  closeLogFile();
  EXPECT_TRUE(readAll(log).endsWith("after the cleaning\n")) << qPrintable(readAll(log));
}

TEST_F(RavixLogTest, WithTheLogClosedTheFileIsNotTouched) {
  qInstallMessageHandler(logMessageHandler);
  qWarning("nowhere");
  EXPECT_FALSE(QFile::exists(path()));
  EXPECT_EQ(logFileName(), logFileName());  // no crash while closed
}

TEST(RavixLogDeathTest, AFatalMessageIsOnDiskBeforeTheProcessAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child runs this test again from the start: it is told the parent's log path (an
  // inherited value is kept) and makes no folder of its own, which its abort would leave behind.
  std::optional<QTemporaryDir> folder;
  if (::getenv("RAVIX_LOG_TEST_PATH") == nullptr) {
    folder.emplace();
    ASSERT_TRUE(folder->isValid());
    ::setenv("RAVIX_LOG_TEST_PATH", qPrintable(folder->filePath("Ravix_log.txt")), 1);
  }
  const QString path = QString::fromLocal8Bit(::getenv("RAVIX_LOG_TEST_PATH"));
  EXPECT_DEATH(
      {
        openLogFile(path);
        qInstallMessageHandler(logMessageHandler);
        qFatal("the last words");
      },
      "");
  ::unsetenv("RAVIX_LOG_TEST_PATH");
  EXPECT_TRUE(readAll(path).endsWith("the last words\n")) << qPrintable(readAll(path));
}

}  // namespace
}  // namespace ravix
