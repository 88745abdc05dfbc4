// Tests of the per-user instance lock: one holder at a time across processes, free again once
// the holder is killed, never kept alive by a program the holder started, separate per prefix,
// what is told of a lock file or a run-time folder that cannot be used, and the run-time folder
// looked for once.
#include "platform/InstanceLock.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "IpcTest.h"
#include "ScopedEnvironment.h"
#include "TestFolder.h"
#include "platform/DataFolders.h"

namespace platform::testing {
namespace {

constexpr const char* kLockName = "Ravix.exe.lock";

// Each test gets its own prefix (IpcTest) and its own data folder, whose "run" folder is the
// run-time folder.
class InstanceLockTest : public IpcTest {
 protected:
  void SetUp() override {
    IpcTest::SetUp();
    ASSERT_TRUE(made_.made()) << "cannot make a folder in /tmp";
    folder_ = made_.path();
    environment_.set(kDataDirVariable, folder_.c_str());
  }
  std::string status(const InstanceLock& lock) { return toString(lock.status()); }

  testing::TestFolder made_{"instance-lock"};
  std::filesystem::path folder_;
  ScopedEnvironment environment_;
};

TEST_F(InstanceLockTest, OneHolderAtATimeAndAKilledHolderLeavesItFree) {
  auto holder = startHelper();
  ASSERT_EQ(holder->ask(std::string("instance-lock ") + kLockName), "Held");

  InstanceLock second = InstanceLock::acquire(kLockName);
  EXPECT_EQ(status(second), "HeldElsewhere") << "a second process took a held lock";
  EXPECT_EQ(second.path(), folder_ / "run" / (prefix() + "~" + kLockName));

  holder->kill();  // SIGKILL: the holder never releases anything itself
  InstanceLock afterCrash = InstanceLock::acquire(kLockName);
  EXPECT_EQ(status(afterCrash), "Held") << "the lock of a killed holder blocked the next start";
  // Another open file of this process is refused too, until the holder releases it.
  EXPECT_EQ(status(InstanceLock::acquire(kLockName)), "HeldElsewhere");
  afterCrash.release();
  EXPECT_EQ(status(afterCrash), "Released");
  EXPECT_EQ(status(InstanceLock::acquire(kLockName)), "Held");
}

TEST_F(InstanceLockTest, AProgramStartedByTheHolderDoesNotKeepTheLockAlive) {
  InstanceLock lock = InstanceLock::acquire(kLockName);
  ASSERT_TRUE(lock.isHeld());
  auto started = startHelper();  // inherits every descriptor that is not close-on-exec
  ASSERT_EQ(started->ask("now").empty(), false) << "the started program did not come up";
  lock.release();
  EXPECT_EQ(status(InstanceLock::acquire(kLockName)), "Held")
      << "a program started by the holder still held the lock after the holder let it go";
}

TEST_F(InstanceLockTest, RunsWithOtherPrefixesHoldTheirOwnLocks) {
  InstanceLock mine = InstanceLock::acquire(kLockName);
  ASSERT_TRUE(mine.isHeld());
  environment_.set(kIpcPrefixVariable, (prefix() + "other").c_str());
  InstanceLock other = InstanceLock::acquire(kLockName);
  EXPECT_TRUE(other.isHeld()) << toString(other.status());
  EXPECT_NE(other.path(), mine.path());
}

TEST_F(InstanceLockTest, ALockFileThatIsNoFileIsRefusedSayingWhatStandsThere) {
  const std::filesystem::path run = folder_ / "run";
  const std::filesystem::path file = run / (prefix() + "~" + kLockName);
  const struct {
    const char* what;
    std::function<void()> make;
    std::string told;
  } cases[] = {
      {"a folder in its place", [&] { std::filesystem::create_directories(file); },
       " is a folder of user "},
      {"a link in its place",
       [&] {
         std::filesystem::create_directories(run);
         std::filesystem::create_symlink(folder_ / "elsewhere", file);
       },
       " is a link of user "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(run);
    c.make();
    const InstanceLock lock = InstanceLock::acquire(kLockName);
    EXPECT_EQ(status(lock), "OpenFailed");
    EXPECT_EQ(lock.error(), EPERM) << std::strerror(lock.error());
    EXPECT_EQ(lock.refusal().rfind(file.string() + c.told, 0), 0u) << lock.refusal();
    EXPECT_FALSE(std::filesystem::exists(folder_ / "elsewhere")) << "the lock followed a link";
  }
  EXPECT_EQ(status(InstanceLock::acquire("")), "OpenFailed");
}

// With no folder to be had, the start is told which folders were refused, what stands there and
// whose it is, and what to do; nothing is made in the current folder instead.
TEST_F(InstanceLockTest, WithNoUsableRunTimeFolderTheRefusalNamesEachFolderAndNothingIsMadeHere) {
  const std::filesystem::path run = folder_ / "run";
  const bool asRoot = geteuid() == 0;
  std::string runTold;
  if (asRoot) {  // another user's folder in the suite's place
    ASSERT_EQ(mkdir(run.c_str(), 0700), 0);
    ASSERT_EQ(chown(run.c_str(), 65534, 65534), 0);
    runTold = run.string() + " is a folder of user 65534 (mode 0700)";
  } else {
    ASSERT_EQ(mkfifo(run.c_str(), 0600), 0);
    runTold = run.string() + " is a FIFO of user " + std::to_string(geteuid()) + " (mode 0600)";
  }
  // A file where the fallback's folder goes.
  std::ofstream(folder_ / "Morvane") << "x";
  const std::filesystem::path here = folder_ / "current";
  ASSERT_TRUE(std::filesystem::create_directory(here));
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(here);
  const InstanceLock lock = InstanceLock::acquire(kLockName);
  const std::filesystem::path root = runtimeRoot();
  std::filesystem::current_path(before);

  EXPECT_EQ(status(lock), "OpenFailed");
  EXPECT_TRUE(root.empty()) << root;
  const std::string fallback = (folder_ / kRuntimeFallbackSubfolder).string();
  for (const std::string& told :
       {runTold,
        fallback + " cannot be made (Not a directory): " + (folder_ / "Morvane").string() +
            " is a file of user " + std::to_string(geteuid()),
        "Make " + fallback + " a folder of user " + std::to_string(geteuid()) +
            " that nobody else may enter (mode 0700)"}) {
    EXPECT_NE(lock.refusal().find(told), std::string::npos)
        << "not told: " << told << "\nrefusal: " << lock.refusal();
  }
  EXPECT_TRUE(std::filesystem::is_empty(here)) << "something was made in the current folder";
}

// The folder is looked for once: later calls leave the disk alone (a program's log asks for it at
// every line), and a use that fails looks again, so a folder a cleaner removed is made again.
TEST_F(InstanceLockTest, TheRunTimeFolderIsLookedForOnceAndAgainWhenAUseFails) {
  const std::filesystem::path run = folder_ / "run";
  ASSERT_EQ(runtimeFolder().path, run);
  std::filesystem::remove_all(run);
  std::vector<std::thread> askers;
  std::vector<std::filesystem::path> answers(4);
  for (std::filesystem::path& answer : answers) {
    askers.emplace_back([&answer] {
      for (int i = 0; i < 200; ++i) answer = runtimeRoot();
    });
  }
  for (std::thread& asker : askers) asker.join();
  for (const std::filesystem::path& answer : answers) EXPECT_EQ(answer, run);
  EXPECT_FALSE(std::filesystem::exists(run)) << "asking for the folder looked on disk again";

  const InstanceLock lock = InstanceLock::acquire(kLockName);
  EXPECT_EQ(status(lock), "Held") << lock.refusal();
  EXPECT_EQ(lock.path(), run / (prefix() + "~" + kLockName));
}

// No lock file of the suite's is used when it is not the user's: one of another user's, put
// there first while the folder was open to others, is refused with whose it is, never locked.
// A run-time folder others may enter, or a file in its place, is not used at all: the lock
// lies in the suite's own fallback folder then.
TEST_F(InstanceLockTest, OnlyALockFileOfTheUsersOwnInAFolderOfTheUsersAloneIsUsed) {
  const std::filesystem::path run = folder_ / "run";
  const std::filesystem::path fallback = folder_ / kRuntimeFallbackSubfolder;
  const std::string name = prefix() + "~" + kLockName;
  if (geteuid() == 0) {
    SCOPED_TRACE("another user's lock file");
    ASSERT_EQ(runtimeRoot(), run);
    std::ofstream(run / name) << "";
    ASSERT_EQ(chown((run / name).c_str(), 65534, 65534), 0);
    const InstanceLock lock = InstanceLock::acquire(kLockName);
    EXPECT_EQ(status(lock), "OpenFailed");
    EXPECT_EQ(lock.error(), EPERM) << std::strerror(lock.error());
    EXPECT_NE(lock.refusal().find((run / name).string() + " is a file of user 65534"),
              std::string::npos)
        << lock.refusal();
  }
  const struct {
    const char* what;
    bool needsRoot;  // to give a file away
    std::function<void()> make;
  } cases[] = {
      {"another user's run-time folder", true,
       [&] {
         std::filesystem::create_directories(run);
         ASSERT_EQ(chown(run.c_str(), 65534, 65534), 0);
       }},
      {"a file in place of the run-time folder", false,
       [&] { std::ofstream(run.string()) << "x"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && geteuid() != 0) continue;
    std::filesystem::remove_all(run);
    c.make();
    runtimeFolder();  // a start looks for the folder afresh
    const InstanceLock lock = InstanceLock::acquire(kLockName);
    EXPECT_EQ(status(lock), "Held");
    EXPECT_EQ(lock.path(), fallback / name);
    EXPECT_FALSE(std::filesystem::exists(run / name)) << "a lock file was made in " << run;
  }
}

TEST(PrefixedFileNameTest, ThePrefixLeadsAndNothingLeavesTheFolder) {
  const std::string tooLong(kMaxIpcNameBytes, 'n');
  const struct {
    const char* prefix;
    const char* name;
    std::optional<std::string> expected;
  } cases[] = {
      {nullptr, "Ravix.exe.lock", "Ravix.exe.lock"},
      {"", "{Ravix}", "{Ravix}"},
      {"run-7", "{Ravix}", "run-7~{Ravix}"},
      {"a/b", "x", "a%2Fb~x"},
      {"", "../x", "..%2Fx"},
      {nullptr, "..", std::nullopt},
      {nullptr, "", std::nullopt},
      {"p", tooLong.c_str(), std::nullopt},
  };
  for (const auto& c : cases) {
    ScopedEnvironment environment;
    environment.set(kIpcPrefixVariable, c.prefix);
    EXPECT_EQ(prefixedFileName(c.name), c.expected)
        << "prefix " << (c.prefix ? c.prefix : "(unset)") << ", name " << c.name;
  }
}

}  // namespace
}  // namespace platform::testing
