// Named objects are their user's own: they live in the user's private run-time folder, where
// another local user cannot put an object under one of this user's names; where they fall back
// to /dev/shm, such an object (open to everyone, or private to its user) is refused, never used
// or changed; and each user's programs keep their own objects under one name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "IpcTest.h"
#include "OtherUserProcess.h"
#include "ScopedEnvironment.h"
#include "SharedMemoryFallback.h"
#include "platform/IpcName.h"
#include "platform/NamedEvent.h"
#include "platform/NamedMutex.h"
#include "platform/NamedSemaphore.h"
#include "platform/SharedSection.h"

namespace platform::testing {
namespace {

using IpcOwnershipTest = IpcTest;

constexpr off_t kPlantedBytes = 64 + 4096;
constexpr char kPlantedMark = 'X';

// Puts an object of `bytes` bytes with `mode` under `posixName`, its last byte marked, as any
// program of the user running this can; "ok" or what failed.
std::string plantObject(const std::string& posixName, mode_t mode) {
  const int fd = shm_open(posixName.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
  if (fd < 0) return "cannot create " + posixName;
  const bool ok = fchmod(fd, mode) == 0 && ftruncate(fd, kPlantedBytes) == 0 &&
                  pwrite(fd, &kPlantedMark, 1, kPlantedBytes - 1) == 1;
  close(fd);
  return ok ? "ok" : "cannot fill " + posixName;
}

struct ObjectKind {
  IpcKind kind;
  const char* name;
  // Creates (or opens) the object "block" of this kind; its status and refusal text.
  std::function<std::pair<OpenStatus, std::string>()> createOrOpen;
  std::function<OpenStatus()> openExisting;
};

template <typename Object>
std::pair<OpenStatus, std::string> outcome(const Object& object) {
  return {object.status(), object.refusal()};
}

const ObjectKind kObjectKinds[] = {
    {IpcKind::Section, "section",
     [] { return outcome(SharedSection::createOrOpen("block", 4096)); },
     [] { return SharedSection::openExisting("block", 4096).status(); }},
    {IpcKind::Mutex, "mutex", [] { return outcome(NamedMutex::createOrOpen("block")); },
     [] { return NamedMutex::openExisting("block").status(); }},
    {IpcKind::Semaphore, "semaphore",
     [] { return outcome(NamedSemaphore::createOrOpen("block", 1, 1)); },
     [] { return NamedSemaphore::openExisting("block").status(); }},
    {IpcKind::Event, "event",
     [] { return outcome(NamedEvent::createOrOpen("block", EventReset::Auto, false)); },
     [] { return NamedEvent::openExisting("block").status(); }},
};

// Where the objects fall back to /dev/shm, anything at one of the user's names but an object of
// the user's alone is refused with what it is and whose, and left as it is: another user's
// object (open to all or private), the user's own object that others may open, and anything but
// a plain file (the user's own folder, FIFO or link included: never opened, so a FIFO is not
// waited on, nor taken for another copy's object).
TEST_F(IpcOwnershipTest, InSharedMemoryAnythingButAnObjectOfTheUsersAloneIsRefusedAndLeftAsItIs) {
  const SharedMemoryFallback fallback;
  if (!fallback.inEffect()) GTEST_SKIP() << "this user's objects live in /run/user";
  const std::string user = std::to_string(geteuid());
  const auto planted = [](mode_t mode, bool asOtherUser) {
    return [mode, asOtherUser](const std::string& path) {
      const std::string posixName = path.substr(std::string(kSharedMemoryFolder).size());
      if (!asOtherUser) return plantObject(posixName, mode);
      OtherUserProcess planter([&] { return plantObject(posixName, mode); });
      return planter.answer();
    };
  };
  const auto made = [](std::function<int(const std::string&)> make) {
    return [make](const std::string& path) {
      return make(path) == 0 ? std::string("ok") : "cannot make " + path;
    };
  };
  struct Thing {
    const char* what;
    bool needsOtherUser;
    std::function<std::string(const std::string& path)> make;  // "ok" or what failed
    std::string told;
  };
  const Thing things[] = {
      {"another user's object open to all", true, planted(0666, true),
       "a file of user 65534 (mode 0666)"},
      {"another user's private object", true, planted(0600, true),
       "a file of user 65534 (mode 0600)"},
      {"the user's own object open to all", false, planted(0666, false),
       "a file of user " + user + " (mode 0666)"},
      {"a folder", false, made([](const std::string& path) { return mkdir(path.c_str(), 0700); }),
       "a folder of user " + user + " (mode 0700)"},
      {"a FIFO", false, made([](const std::string& path) { return mkfifo(path.c_str(), 0600); }),
       "a FIFO of user " + user + " (mode 0600)"},
      {"a link to a file of the user's", false, made([](const std::string& path) {
         const std::string target = path + ".target";
         const int fd = open(target.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
         if (fd >= 0) close(fd);
         return symlink(target.c_str(), path.c_str());
       }),
       "a link of user " + user},
  };
  std::string skipped;
  for (const Thing& thing : things) {
    if (thing.needsOtherUser && !OtherUserProcess::canSwitchUser()) {
      skipped += std::string(skipped.empty() ? "" : ", ") + thing.what;
      continue;
    }
    for (const ObjectKind& kind : kObjectKinds) {
      SCOPED_TRACE(std::string(kind.name) + " with " + thing.what + " at its name");
      const std::string path = kSharedMemoryFolder + ipcName(kind.kind, "block").value();
      ASSERT_EQ(thing.make(path), "ok");
      struct stat before {};
      ASSERT_EQ(lstat(path.c_str(), &before), 0);

      const auto [status, refusal] = kind.createOrOpen();
      EXPECT_STREQ(toString(status), "ForeignObject");
      EXPECT_NE(refusal.find(path + " is " + thing.told), std::string::npos) << refusal;
      EXPECT_STREQ(toString(kind.openExisting()), "ForeignObject");

      struct stat after {};
      ASSERT_EQ(lstat(path.c_str(), &after), 0) << "what stood at the name was removed";
      EXPECT_EQ(after.st_ino, before.st_ino) << "what stood at the name was replaced";
      EXPECT_EQ(after.st_mode, before.st_mode) << "what stood at the name was changed";
      if (S_ISREG(after.st_mode)) {
        EXPECT_EQ(after.st_size, kPlantedBytes) << "the other object was resized";
        const int fd = open(path.c_str(), O_RDONLY);
        char last = 0;
        EXPECT_EQ(pread(fd, &last, 1, kPlantedBytes - 1), 1);
        EXPECT_EQ(last, kPlantedMark) << "the other object was written to";
        close(fd);
      }
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
      std::filesystem::remove(path + ".target", ignored);
    }
  }
  if (!skipped.empty()) GTEST_SKIP() << "needs root to act as another user: " << skipped;
}

// With a run-time folder of the user's own, the other user can put nothing under this user's
// names: neither in /dev/shm, where the objects no longer are, nor in the folder, which is
// closed to them. Every object is made, owner-only, inside it.
TEST_F(IpcOwnershipTest, AnotherUserCannotOccupyANameInTheUsersRunTimeFolder) {
  if (!OtherUserProcess::canSwitchUser()) GTEST_SKIP() << "needs root to act as another user";
  char runtimeTemplate[] = "/tmp/morvane-runtime-XXXXXX";
  ASSERT_NE(mkdtemp(runtimeTemplate), nullptr);
  const std::filesystem::path runtime = runtimeTemplate;
  ScopedEnvironment environment;
  environment.set("XDG_RUNTIME_DIR", runtime.c_str());
  const std::filesystem::path folder = ipcObjectFolder();
  ASSERT_EQ(folder, runtime / kIpcObjectSubfolder);
  struct stat folderInfo {};
  ASSERT_EQ(lstat(folder.c_str(), &folderInfo), 0);
  EXPECT_EQ(folderInfo.st_mode & 07777, 0700u);

  for (const ObjectKind& kind : kObjectKinds) {
    SCOPED_TRACE(kind.name);
    const std::string posixName = ipcName(kind.kind, "block").value();
    const std::string inFolder = (folder / posixName.substr(1)).string();
    OtherUserProcess planter([&] {
      std::string answer = plantObject(posixName, 0600);
      const int fd = open(inFolder.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
      answer += fd >= 0 ? ", planted in the folder" : ", not in the folder";
      if (fd >= 0) close(fd);
      return answer;
    });
    ASSERT_EQ(planter.answer(), "ok, not in the folder");

    const auto [status, refusal] = kind.createOrOpen();
    EXPECT_STREQ(toString(status), "Created") << refusal;
    // The object behind every kind, held while its file is looked at.
    const SharedSection held =
        SharedSection::open(kind.kind, "block", 4096, SharedSection::OpenMode::CreateOrOpen);
    ASSERT_STREQ(toString(held.status()), "Created") << held.refusal();
    struct stat info {};
    ASSERT_EQ(lstat(inFolder.c_str(), &info), 0) << "no object in " << folder;
    EXPECT_EQ(info.st_uid, geteuid());
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    unlink((kSharedMemoryFolder + posixName).c_str());
  }
  std::error_code error;
  std::filesystem::remove_all(runtime, error);
}

// A run-time folder that is not the user's alone (the variable pointing at a folder others may
// enter, or at a file) is not used: every process of the user falls back alike.
TEST_F(IpcOwnershipTest, ARunTimeFolderOthersMayEnterIsNotUsed) {
  char runtimeTemplate[] = "/tmp/morvane-runtime-XXXXXX";
  ASSERT_NE(mkdtemp(runtimeTemplate), nullptr);
  const std::filesystem::path runtime = runtimeTemplate;
  ScopedEnvironment environment;
  environment.set("XDG_RUNTIME_DIR", nullptr);
  const std::filesystem::path fallback = ipcObjectFolder();
  struct Case {
    const char* what;
    std::filesystem::path variable;
    mode_t mode;
  };
  const Case cases[] = {
      {"a folder open to its group", runtime, 0750},
      {"a folder open to all", runtime, 0777},
      {"a relative path", "relative", 0700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(chmod(runtime.c_str(), c.mode), 0);
    environment.set("XDG_RUNTIME_DIR", c.variable.c_str());
    EXPECT_EQ(ipcObjectFolder(), fallback);
  }
  std::error_code error;
  std::filesystem::remove_all(runtime, error);
}

TEST_F(IpcOwnershipTest, TwoUsersEachHaveTheirOwnObjectsUnderOneName) {
  if (!OtherUserProcess::canSwitchUser()) GTEST_SKIP() << "needs root to act as another user";
  OtherUserProcess other([] {
    // Kept until the child ends: the other user's section, marked, and its mutex, held.
    static SharedSection section = SharedSection::createOrOpen("block", 4096);
    static NamedMutex mutex = NamedMutex::createOrOpen("guard");
    if (!section.isValid()) return std::string("section ") + toString(section.status());
    section.data()[0] = std::byte{1};
    return std::string(toString(section.status())) + " " + toString(mutex.wait(kWaitForever));
  });
  ASSERT_EQ(other.answer(), "Created Acquired");

  SharedSection section = SharedSection::createOrOpen("block", 4096);
  ASSERT_STREQ(toString(section.status()), "Created");
  EXPECT_EQ(section.data()[0], std::byte{0}) << "this user sees the other user's section";
  NamedMutex mutex = NamedMutex::createOrOpen("guard");
  ASSERT_STREQ(toString(mutex.status()), "Created");
  EXPECT_STREQ(toString(mutex.wait(std::chrono::milliseconds(0))), "Acquired")
      << "the other user's mutex holds this user's programs up";
  mutex.release();
}

}  // namespace
}  // namespace platform::testing
