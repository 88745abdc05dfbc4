// Tests of the file lock with real processes: a lock another process holds keeps a try and a
// bounded wait out and is free once that process is killed (even by SIGKILL, even while someone
// waits for it); and a lock file that cannot be opened is OpenFailed with the system's error,
// never followed through a link.
#include "platform/FileLock.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

#include "IpcTest.h"
#include "TestFolder.h"
#include "ThreadSleep.h"
#include "platform/IpcTypes.h"

namespace platform::testing {
namespace {

using namespace std::chrono_literals;

// Checks FileLock against a second, real process: startHelper (IpcTest) runs a helper that is
// asked "file-lock <path>" and answers "Held" once it holds that lock. Tests then try the lock
// from this process, kill the helper with SIGKILL, and expect the lock to be free without the
// helper releasing it. Other cases make the lock path unusable and expect OpenFailed with the
// system's error number. Each test gets a fresh folder; the base set-up runs first, and a folder
// that cannot be made stops the test.
class FileLockTest : public IpcTest {
 protected:
  void SetUp() override {
    IpcTest::SetUp();
    ASSERT_TRUE(made_.made()) << "cannot make a folder in /tmp";
    folder_ = made_.path();
  }

  testing::TestFolder made_{"file-lock"};
  std::filesystem::path folder_;
};

TEST_F(FileLockTest, ALockHeldByAnotherProcessKeepsOthersOutUntilThatProcessIsKilled) {
  const std::filesystem::path file = folder_ / "Startup.vistrel";
  // besideFile appends ".lock" to the whole name, so Startup.vistrel gives Startup.vistrel.lock in
  // the same folder.
  const std::filesystem::path lockFile = FileLock::besideFile(file);
  EXPECT_EQ(lockFile, folder_ / "Startup.vistrel.lock");

  auto holder = startHelper();
  ASSERT_EQ(holder->ask("file-lock " + lockFile.string()), "Held");
  EXPECT_EQ(toString(FileLock::tryAcquire(lockFile).status()), std::string("HeldElsewhere"))
      << "a try took a lock another process holds";
  // The helper holds the lock for the whole 200 ms, so a bounded wait must end HeldElsewhere
  // rather than succeed.
  EXPECT_EQ(toString(FileLock::acquire(lockFile, 200ms).status()), std::string("HeldElsewhere"))
      << "a wait took a lock another process held throughout";

  holder->kill();  // SIGKILL: the holder never releases anything itself
  FileLock afterKill = FileLock::tryAcquire(lockFile);
  EXPECT_TRUE(afterKill.isHeld()) << "the lock of a killed holder stayed taken: "
                                  << toString(afterKill.status());
  EXPECT_EQ(afterKill.path(), lockFile);
  // The lock file stays on disk once taken, while the file it guards is never created.
  EXPECT_TRUE(std::filesystem::exists(lockFile));
  EXPECT_FALSE(std::filesystem::exists(file)) << "the lock made the file it guards";
}

TEST_F(FileLockTest, AWaitGetsTheLockOnceItsHolderIsKilledDuringTheWait) {
  const std::filesystem::path lockFile = folder_ / "Calibration_Ann.cal.lock";
  const struct {
    const char* name;
    std::chrono::milliseconds timeout;
  } cases[] = {{"a wait of 60 s", 60'000ms}, {"a wait without end", kWaitForever}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto holder = startHelper();
    ASSERT_EQ(holder->ask("file-lock " + lockFile.string()), "Held");
    std::promise<pid_t> waiter;
    std::future<pid_t> waiterId = waiter.get_future();
    // The waiting thread sends its own thread id, so the check below watches that thread and not
    // the test's.
    std::future<FileLock> waiting = std::async(std::launch::async, [&] {
      waiter.set_value(gettid());
      return FileLock::acquire(lockFile, c.timeout);
    });
    // The wait is under way: blocked on the lock, or pausing between tries.
    EXPECT_TRUE(waitUntilInSystemCall(getpid(), waiterId.get(),
                                      {SYS_flock, SYS_clock_nanosleep, SYS_nanosleep}, 30s))
        << "waited 30 s for the acquire to wait for the held lock";
    // Killing only after the waiter is seen waiting tests a release that comes during the wait,
    // not before it.
    holder->kill();
    ASSERT_EQ(waiting.wait_for(30s), std::future_status::ready)
        << "waited 30 s for the acquire to return after the holder was killed";
    const FileLock lock = waiting.get();
    EXPECT_TRUE(lock.isHeld()) << toString(lock.status());
  }
}

TEST_F(FileLockTest, ALockFileThatCannotBeOpenedIsOpenFailedWithTheSystemsError) {
  const std::filesystem::path lockFile = folder_ / "Settings.txt.lock";
  const struct {
    const char* what;
    std::filesystem::path path;
    std::function<void()> make;
    int error;
  } cases[] = {
      {"a link in its place", lockFile,
       [&] { std::filesystem::create_symlink(folder_ / "elsewhere", lockFile); }, ELOOP},
      {"a folder in its place", lockFile, [&] { std::filesystem::create_directory(lockFile); },
       EISDIR},
      {"a missing folder", folder_ / "missing" / "Settings.txt.lock", [] {}, ENOENT},
      {"no path", std::filesystem::path(), [] {}, EINVAL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears whatever the previous case left at the lock path before this case makes its own.
    std::filesystem::remove_all(lockFile);
    c.make();
    const FileLock lock = FileLock::acquire(c.path, 100ms);
    EXPECT_EQ(toString(lock.status()), std::string("OpenFailed"));
    EXPECT_EQ(lock.error(), c.error) << std::strerror(lock.error());
    // Nothing ever creates "elsewhere", so its existence would mean the link was followed; ELOOP
    // in the first case shows the same thing.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "elsewhere")) << "the lock followed a link";
  }
}

}  // namespace
}  // namespace platform::testing
