// The front end's start of Quellor: from the given folder, without a shell, with the pid as its
// only argument and none of the front end's files; told the cursor's state and released when it
// goes; a missing program is logged and starts nothing.
#include "CursorRestoreProgram.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "ChildExit.h"
#include "LogRecorder.h"

namespace ravix {
namespace {

namespace fs = std::filesystem;

// A process to watch: it waits until killed, and is killed when the object goes.
class WaitingProcess {
 public:
  WaitingProcess() {
    pid_ = fork();
    if (pid_ == 0) {
      for (;;) pause();
    }
  }
  ~WaitingProcess() {
    kill(pid_, SIGKILL);
    platform::testing::waitForChildExit(pid_);
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

std::vector<std::string> commandLineOf(qint64 pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  std::vector<std::string> words;
  std::string word;
  while (std::getline(file, word, '\0')) words.push_back(word);
  return words;
}

bool holdsFile(qint64 pid, const fs::path& file) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    if (fs::read_symlink(entry.path(), error) == file) return true;
  }
  return false;
}

class CursorRestoreProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data_.isValid());
    setenv("MORVANE_DATA_DIR", qPrintable(data_.path()), 1);
  }
  void TearDown() override { unsetenv("MORVANE_DATA_DIR"); }
  std::string quellorLog() const {
    std::ifstream file(data_.filePath(QStringLiteral("run/Quellor_log.txt")).toStdString());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  int argc_ = 1;
  char name_[6] = "Ravix";
  char* argv_[2] = {name_, nullptr};
  QCoreApplication application_{argc_, argv_};
  QTemporaryDir data_;
};

TEST_F(CursorRestoreProgramTest, QuellorStartsFromAFolderWithShellCharactersWithThePidAlone) {
  const QString folder = data_.filePath(
      QStringLiteral("bin dir; touch marker $(touch marker2) `touch marker3` '\"&|"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QFile::copy(QStringLiteral(BIN_DIR "/Quellor"), folder + QStringLiteral("/Quellor")));
  // A file the front end holds open (as it holds its instance lock): Quellor must not inherit it.
  const fs::path held = fs::path(data_.path().toStdString()) / "held-by-the-front-end";
  const int heldFd = open(held.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(heldFd, 0);
  WaitingProcess watched;
  qint64 quellorPid = 0;
  {
    CursorRestoreProgram program(folder);
    ASSERT_TRUE(program.start(watched.pid()));
    ASSERT_TRUE(program.isRunning());
    quellorPid = program.processId();
    EXPECT_EQ(commandLineOf(quellorPid),
              (std::vector<std::string>{(folder + QStringLiteral("/Quellor")).toStdString(),
                                        std::to_string(watched.pid())}));
    EXPECT_FALSE(holdsFile(quellorPid, held)) << "Quellor holds a file of the front end";
    EXPECT_TRUE(program.start(watched.pid())) << "a second start answers that it runs";
    program.tellCursorHidden(true);
  }
  close(heldFd);
  EXPECT_NE(kill(static_cast<pid_t>(quellorPid), 0), 0) << "Quellor runs on after its release";
  EXPECT_NE(quellorLog().find("ended the watch; nothing to restore"), std::string::npos)
      << quellorLog();
  for (const char* marker : {"marker", "marker2", "marker3"}) {
    EXPECT_FALSE(QFile::exists(data_.filePath(QString::fromLatin1(marker))))
        << marker << ": a shell ran the folder's name";
    EXPECT_FALSE(fs::exists(marker)) << marker << " in the working folder";
  }
}

TEST_F(CursorRestoreProgramTest, AMissingQuellorIsLoggedAndStartsNothing) {
  const QString empty = data_.filePath(QStringLiteral("no-quellor-here"));
  ASSERT_TRUE(QDir().mkpath(empty));
  testing::LogRecorder log;
  CursorRestoreProgram program(empty);
  EXPECT_FALSE(program.start(getpid()));
  EXPECT_FALSE(program.isRunning());
  program.tellCursorHidden(true);  // nothing to tell, nothing breaks
  EXPECT_FALSE(program.start(getpid())) << "a second start tried again";
  EXPECT_EQ(log.countContaining(QStringLiteral("could not be started")), 1)
      << log.text().toStdString();
}

}  // namespace
}  // namespace ravix
