// The shared block is its user's own: two local users each run the suite with their own block,
// and, where the objects fall back to /dev/shm, a block that another user put under this user's
// name (open to all, or private to them) is refused with a message, never read, written or
// used, by the tracker and clients alike.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "IpcPrefixTest.h"
#include "OtherUserProcess.h"
#include "PeerProcess.h"
#include "SharedBlock.h"
#include "SharedMemoryFallback.h"
#include "platform/IpcName.h"

namespace {

using platform::testing::OtherUserProcess;

// The planted object's size is the block's size plus 64 bytes. It is checked again at the end to
// show the object was never resized.
constexpr off_t kBlockObjectBytes = 64 + sizeof(SharedBlock);
// Written at the object's last byte. Reading it back afterwards shows that nothing overwrote the
// object.
constexpr char kPlantedMark = 'X';

// Reads the whole file at `path` into one string.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class BlockOwnerTest : public IpcPrefixTest {
 protected:
  // The planted objects and the captured error file are removed, so a later run's O_EXCL shm_open
  // does not fail on a leftover name.
  void TearDown() override {
    for (const std::string& path : planted_) unlink(path.c_str());
    unlink(errorFile().c_str());
  }
  // The file name carries prefix_, so runs with different prefixes do not share a file.
  std::string errorFile() const { return "/tmp/" + prefix_ + "stderr.txt"; }
  std::vector<std::string> planted_;
};

TEST_F(BlockOwnerTest, TwoUsersEachHaveTheirOwnBlock) {
  if (!OtherUserProcess::canSwitchUser()) GTEST_SKIP() << "needs root to act as another user";
  PeerProcess others({}, PeerLaunch{.asOtherUser = true, .standardErrorFile = {}});
  ASSERT_TRUE(others.started());
  PeerProcess own;
  ASSERT_TRUE(own.started());
  // The other user wins its tracker mutex first. This user still sees no tracker and then wins its
  // own, which shows each user has its own mutex and block.
  ASSERT_EQ(others.call("CreateNamedMutex"), "1") << "the other user's tracker";
  EXPECT_EQ(own.call("GetVistrelOnFlag"), "0") << "this user sees the other user's tracker";
  EXPECT_EQ(own.call("CreateNamedMutex"), "1") << "this user's tracker";

  // Slot 1 holds 42 for one user and 7 for the other, so a write by either never reaches the
  // other's block.
  others.call("SetLongValue 1 42");
  own.call("SetLongValue 1 7");
  EXPECT_EQ(others.call("GetLongValue 1"), "42");
  EXPECT_EQ(own.call("GetLongValue 1"), "7");
  own.call("ExitVistrel");
  // Only this user's ring gets the message posted by ExitVistrel.
  EXPECT_EQ(others.call("PopDllMessage"), "0 0 0 0") << "a message crossed to the other user";
  EXPECT_EQ(own.call("PopDllMessage"), "1 9 0 0");
}

TEST_F(BlockOwnerTest, ABlockAnotherUserPutUnderThisUsersNameIsRefusedWithAMessage) {
  if (!OtherUserProcess::canSwitchUser()) GTEST_SKIP() << "needs root to act as another user";
  const platform::testing::SharedMemoryFallback fallback;
  if (!fallback.inEffect()) GTEST_SKIP() << "this user's objects live in /run/user";
  // Two cases: one object open to every user, and one private to the other user. Both must be
  // refused.
  for (const mode_t mode : {0666, 0600}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    // A fresh set of names for each case.
    setenv("MORVANE_IPC_PREFIX", (prefix_ + std::to_string(mode) + "_").c_str(), 1);
    const std::string posixName =
        platform::ipcName(platform::IpcKind::Section, kSharedBlockName).value();
    const std::string path = "/dev/shm" + posixName;
    // The path is recorded before planting, so TearDown removes it even when an assertion below
    // fails.
    planted_.push_back(path);
    OtherUserProcess planter([&] {
      // O_EXCL makes planting fail on a name that already exists instead of reusing it. fchmod
      // sets the exact mode, which shm_open's umask could have narrowed.
      const int fd = shm_open(posixName.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
      const bool ok = fd >= 0 && fchmod(fd, mode) == 0 && ftruncate(fd, kBlockObjectBytes) == 0 &&
                      pwrite(fd, &kPlantedMark, 1, kBlockObjectBytes - 1) == 1;
      if (fd >= 0) close(fd);
      return std::string(ok ? "ok" : "not planted");
    });
    ASSERT_EQ(planter.answer(), "ok");

    // A plain client and a process that wins the tracker mutex must both refuse the object.
    for (const char* role : {"client", "tracker"}) {
      SCOPED_TRACE(role);
      PeerProcess peer({}, PeerLaunch{.asOtherUser = false, .standardErrorFile = errorFile()});
      ASSERT_TRUE(peer.started());
      if (std::string(role) == "tracker") peer.call("CreateNamedMutex");
      // A refused block answers "0" to both the write and the read of the options.
      EXPECT_EQ(peer.call("SetToolbarOptions " + std::string(24, '1')), "0")
          << "a write went into the other user's block";
      EXPECT_EQ(peer.call("GetToolbarOptions").substr(0, 1), "0");
      // The peer exits first, so its standard error is complete before it is read.
      ASSERT_TRUE(peer.exit());
      const std::string said = readFile(errorFile());
      EXPECT_NE(said.find("SondrelAPI: The shared block is not used: " + path +
                          " is a file of user 65534"),
                std::string::npos)
          << said;
    }
    // After both roles the object must still exist, keep its size and keep its mark.
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0) << "the other user's object was removed";
    EXPECT_EQ(info.st_size, kBlockObjectBytes);
    const int fd = open(path.c_str(), O_RDONLY);
    char last = 0;
    EXPECT_EQ(pread(fd, &last, 1, kBlockObjectBytes - 1), 1);
    EXPECT_EQ(last, kPlantedMark) << "the other user's object was changed";
    close(fd);
  }
}

}  // namespace
