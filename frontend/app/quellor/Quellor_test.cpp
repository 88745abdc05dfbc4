// Quellor, the cursor-restore program, run as the front end runs it: a wrong command line ends
// it with the usage text and runs nothing; it waits for the watched process however long it
// lives, ends when the front end releases it (also a front end killed the moment it started
// Quellor, before the watch began), and after the front end's death makes sure that no
// connection of the dead front end keeps the cursor hidden, even one another process kept.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>

#include "ChildExit.h"
#include "ChildProcess.h"
#include "CursorScreen.h"
#include "QuellorArguments.h"
#include "ScopedEnvironment.h"
#include "TestWindow.h"
#include "platform/x11/CursorHiding.h"

namespace quellor {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kQuellor = BIN_DIR "/Quellor";

TEST(QuellorArgumentsTest, OnlyOnePlainDecimalPidOfAnotherProcessIsAccepted) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<pid_t> pid;
  };
  const pid_t own = 4242;
  const Case cases[] = {
      {{"1234"}, 1234},
      {{"2147483647"}, 2147483647},
      {{}, std::nullopt},
      {{"12", "34"}, std::nullopt},
      {{""}, std::nullopt},
      {{"12 34"}, std::nullopt},
      {{" 12"}, std::nullopt},
      {{"+12"}, std::nullopt},
      {{"-12"}, std::nullopt},
      {{"0"}, std::nullopt},
      {{"1"}, std::nullopt},
      {{"4242"}, std::nullopt},
      {{"2147483648"}, std::nullopt},
      {{"99999999999999999999"}, std::nullopt},
      {{"12;touch x"}, std::nullopt},
      {{"$(id)"}, std::nullopt},
      {{"0x10"}, std::nullopt},
      {{"12\n"}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& word : c.arguments) shown += "[" + word + "]";
    EXPECT_EQ(frontEndPid(c.arguments, own), c.pid) << "arguments " << shown;
  }
}

// Runs Quellor with the arguments and no input; its exit code (-1 when it did not end in 10 s).
int runQuellor(const std::vector<std::string>& arguments) {
  platform::testing::ChildProcess quellor(kQuellor, arguments);
  return quellor.finish(10s);
}

// A process to be watched: it waits until killed.
pid_t startWaitingProcess() {
  const pid_t pid = fork();
  if (pid == 0) {
    for (;;) pause();
  }
  return pid;
}

// Plays a front end that starts Quellor for itself with its own pid, as Ravix does, says `words`
// on Quellor's input and is killed at once, before Quellor can have begun to watch it. Returns
// Quellor's pid, or -1. Quellor is then an orphan, reparented to this process (a subreaper).
pid_t startQuellorAndDieAtOnce(const std::string& words) {
  int toQuellor[2];
  int report[2];
  if (pipe2(toQuellor, O_CLOEXEC) != 0) return -1;
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  const pid_t frontEnd = fork();
  if (frontEnd == 0) {
    // Its pid in decimal, without allocating after the fork.
    char pidText[16];
    char* digit = pidText + sizeof pidText - 1;
    *digit = '\0';
    for (pid_t rest = getpid(); rest > 0; rest /= 10) *--digit = static_cast<char>('0' + rest % 10);
    const pid_t quellor = fork();
    if (quellor == 0) {
      dup2(toQuellor[0], STDIN_FILENO);
      execl(kQuellor.c_str(), kQuellor.c_str(), digit, static_cast<char*>(nullptr));
      _exit(127);
    }
    (void)!write(report[1], &quellor, sizeof quellor);
    (void)!write(toQuellor[1], words.data(), words.size());
    kill(getpid(), SIGKILL);
  }
  close(toQuellor[0]);
  close(toQuellor[1]);
  close(report[1]);
  pid_t quellor = -1;
  if (read(report[0], &quellor, sizeof quellor) != static_cast<ssize_t>(sizeof quellor)) {
    quellor = -1;
  }
  close(report[0]);
  platform::testing::waitForChildExit(frontEnd);
  return quellor;
}

class QuellorProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/quellor-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    data_ = folder;
    environment_.set("MORVANE_DATA_DIR", data_.c_str());
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(data_, ignored);
  }
  std::string log() const {
    std::ifstream file(data_ / "run" / "Quellor_log.txt");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  // Whether Quellor logged that it watches `pid`.
  bool watching(pid_t pid) const {
    return log().find("watching the front end (pid " + std::to_string(pid) + ")") !=
           std::string::npos;
  }
  fs::path data_;
  // What a test sets for the Quellor it starts (its data folder, a private display) is put back
  // as it was when the test ends: run whole, a later test's Quellor must not meet a display that
  // has gone, or another program's that it took over.
  platform::testing::ScopedEnvironment environment_;
};

TEST_F(QuellorProgramTest, AWrongCommandLineEndsWithTheUsageAndRunsNothing) {
  const fs::path marker = data_ / "ran";
  const std::string injected = "1; touch " + marker.string();
  const std::vector<std::vector<std::string>> wrong = {
      {}, {"12", "34"}, {"abc"}, {injected}, {"$(touch " + marker.string() + ")"}};
  for (const auto& arguments : wrong) {
    EXPECT_EQ(runQuellor(arguments), 2) << "arguments: " << ::testing::PrintToString(arguments);
  }
  EXPECT_FALSE(fs::exists(marker)) << "a command in an argument ran";
  EXPECT_EQ(log(), "") << "a refused start watched something";
}

TEST_F(QuellorProgramTest, ThereIsNothingToWatchForAProcessThatHasGone) {
  const pid_t gone = startWaitingProcess();
  ASSERT_GT(gone, 0);
  kill(gone, SIGKILL);
  ASSERT_TRUE(platform::testing::waitForChildExit(gone));
  EXPECT_EQ(runQuellor({std::to_string(gone)}), 3);
}

// The run-time folder may have been open to others before the person's first start: what another
// user put at the log's name (a FIFO, a link to a file, a link to nothing, a file of theirs) is
// moved aside and told, never waited on, written through or written; Quellor logs on.
TEST_F(QuellorProgramTest,
       WhatStandsAtTheLogsNameIsMovedAsideAndToldNeverWaitedOnOrWrittenThrough) {
  const fs::path run = data_ / "run";
  const fs::path file = run / "Quellor_log.txt";
  const fs::path elsewhere = data_ / "elsewhere.txt";
  const fs::path madeThroughALink = data_ / "made-through-a-link.txt";
  // Planted by another user when the run can act as one, else by this user.
  const uid_t owner = geteuid() == 0 ? 65534 : geteuid();
  struct Case {
    const char* what;
    std::function<int()> plant;  // 0 when planted
    std::string told;            // how the log names it
    bool ofAnotherUser = false;  // only another user's is refused
  };
  const Case cases[] = {
      {"a FIFO", [&] { return mkfifo(file.c_str(), 0666); }, "a FIFO of user "},
      {"a link to a file", [&] { return symlink(elsewhere.c_str(), file.c_str()); },
       "a link of user "},
      {"a link to nothing", [&] { return symlink(madeThroughALink.c_str(), file.c_str()); },
       "a link of user "},
      {"a file of another user",
       [&] {
         std::ofstream(file) << "planted\n";
         return chmod(file.c_str(), 0666);
       },
       "a file of user ", true},
  };
  const pid_t gone = startWaitingProcess();
  ASSERT_GT(gone, 0);
  kill(gone, SIGKILL);
  ASSERT_TRUE(platform::testing::waitForChildExit(gone));
  std::string needsRoot;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.ofAnotherUser && geteuid() != 0) {
      needsRoot += std::string(needsRoot.empty() ? "" : ", ") + c.what;
      continue;
    }
    std::error_code ignored;
    fs::remove_all(run, ignored);
    ASSERT_EQ(mkdir(run.c_str(), 0700), 0);
    std::ofstream(elsewhere) << "someone else's\n";
    ASSERT_EQ(c.plant(), 0) << std::strerror(errno);
    ASSERT_EQ(lchown(file.c_str(), owner, owner), 0);

    EXPECT_EQ(runQuellor({std::to_string(gone)}), 3)
        << "waited 10 s for Quellor to end with 3 (it logs that there is nothing to watch)";
    struct stat info {};
    ASSERT_EQ(lstat(file.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << "the log is a regular file of its own";
    const std::string text = log();
    EXPECT_NE(
        text.find("The log's place " + file.string() + " held " + c.told + std::to_string(owner)),
        std::string::npos)
        << text;
    EXPECT_NE(text.find(": it is kept as " + file.string() + ".in-the-way-"), std::string::npos)
        << text;
    EXPECT_NE(text.find("there is no process " + std::to_string(gone)), std::string::npos) << text;
    std::ifstream kept(elsewhere);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "someone else's\n");
    EXPECT_FALSE(fs::exists(madeThroughALink)) << "the log was made through a link";
  }
  if (!needsRoot.empty()) GTEST_SKIP() << "only root can give a file away: " << needsRoot;
}

TEST_F(QuellorProgramTest, TheFrontEndReleasesTheWatchOrItsEndIsSeenWithTheCursorStateItLastGave) {
  struct Case {
    const char* said;
    bool killed;
    const char* logged;
  };
  const Case cases[] = {
      {"hidden\nreleased\n", false, "ended the watch; nothing to restore"},
      {"hidden\n", true, "ended while the cursor was hidden"},
      {"hidden\nshown\n", true, "ended with the cursor shown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    const pid_t watched = startWaitingProcess();
    ASSERT_GT(watched, 0);
    platform::testing::ChildProcess quellor(kQuellor, {std::to_string(watched)});
    std::string said = c.said;
    said.pop_back();  // send() adds the last line end
    ASSERT_TRUE(quellor.send(said));
    if (c.killed) {
      // Still watching a process that lives on, however long.
      ASSERT_TRUE(platform::testing::pollUntil([&] { return watching(watched); }, 10s))
          << "waited 10 s for Quellor to start its watch";
      constexpr auto kStillWatching = 300ms;
      std::this_thread::sleep_for(kStillWatching);
      EXPECT_TRUE(quellor.isRunning()) << "Quellor left a process that still lives";
      kill(watched, SIGKILL);
      platform::testing::waitForChildExit(watched);
    }
    EXPECT_EQ(quellor.finish(10s), 0) << "waited 10 s for Quellor to end";
    EXPECT_NE(log().find(c.logged), std::string::npos) << log();
    if (!c.killed) {
      kill(watched, SIGKILL);
      platform::testing::waitForChildExit(watched);
    }
  }
}

// Ravix can be killed the moment it has started Quellor and told it that the cursor is hidden:
// Quellor then finds no process to watch, yet must judge the end by what Ravix said, as at the
// end of a watch. Several rounds each, since which comes first is up to the scheduler.
TEST_F(QuellorProgramTest, AFrontEndKilledTheMomentItStartedQuellorIsJudgedByWhatItSaid) {
  struct Case {
    const char* said;
    const char* logged;
  };
  const Case cases[] = {
      {"hidden\n", "ended while the cursor was hidden"},
      {"hidden\nshown\n", "ended with the cursor shown"},
      {"hidden\nreleased\n", "ended the watch; nothing to restore"},
  };
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  constexpr int kRounds = 5;
  for (const Case& c : cases) {
    for (int round = 0; round < kRounds; ++round) {
      SCOPED_TRACE(std::string(c.said) + " round " + std::to_string(round));
      std::error_code ignored;
      fs::remove(data_ / "run" / "Quellor_log.txt", ignored);
      const pid_t quellor = startQuellorAndDieAtOnce(c.said);
      ASSERT_GT(quellor, 0) << "Quellor was not started";
      EXPECT_EQ(platform::testing::childExitCode(quellor, 15s), 0)
          << "waited 15 s for Quellor to end with 0\n"
          << log();
      EXPECT_NE(log().find(c.logged), std::string::npos) << log();
      if (std::string(c.said) == "hidden\n") {
        // Asked on this test's display, where the front end never connected.
        EXPECT_NE(log().find("the X server holds no connection of pid"), std::string::npos)
            << "Quellor did not ask the X server of $DISPLAY for connections that keep the "
               "cursor hidden:\n"
            << log();
      }
    }
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// The front end's X connection kept open by a process it started, after the front end died
// while it hid the cursor: Quellor closes that connection and the cursor is seen again.
TEST_F(QuellorProgramTest, AConnectionOfTheDeadFrontEndThatAnotherProcessKeptIsClosed) {
  platform::x11test::CursorScreen screen(320, 240, false);
  ASSERT_FALSE(screen.name().empty()) << "the private Xvfb did not start";
  ASSERT_TRUE(screen.movePointerTo(100, 100));
  ASSERT_TRUE(screen.waitForCursorDrawn(true, 10'000)) << "waited for the cursor to be drawn";

  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t frontEnd = fork();
  if (frontEnd == 0) {
    close(report[0]);
    platform::CursorHiding hiding(screen.name());
    if (hiding.hide() != platform::X11Result::Ok) _exit(1);
    // A child that inherits the connection and outlives this process.
    const pid_t keeper = fork();
    if (keeper == 0) {
      for (;;) pause();
    }
    (void)!write(report[1], &keeper, sizeof keeper);
    for (;;) pause();
  }
  close(report[1]);
  pid_t keeper = -1;
  ASSERT_EQ(read(report[0], &keeper, sizeof keeper), static_cast<ssize_t>(sizeof keeper));
  close(report[0]);
  ASSERT_TRUE(screen.waitForCursorDrawn(false, 10'000)) << "waited for the cursor to go";

  environment_.set("DISPLAY", screen.name().c_str());
  platform::testing::ChildProcess quellor(kQuellor, {std::to_string(frontEnd)});
  ASSERT_TRUE(quellor.send("hidden"));
  ASSERT_TRUE(platform::testing::pollUntil([&] { return watching(frontEnd); }, 10s))
      << "waited 10 s for Quellor to start its watch";
  kill(frontEnd, SIGKILL);
  platform::testing::waitForChildExit(frontEnd);

  EXPECT_TRUE(screen.waitForCursorDrawn(true, 15'000))
      << "waited for the cursor to come back although another process kept the connection";
  EXPECT_EQ(quellor.finish(15s), 0) << "waited for Quellor to end";
  EXPECT_NE(log().find("left open by another process: the cursor is visible"), std::string::npos)
      << log();
  kill(keeper, SIGKILL);
}

}  // namespace
}  // namespace quellor
