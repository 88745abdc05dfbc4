// Tests of the named shared sections: what two processes see, and that a section never outlives
// its last holder, also when that holder is killed.
#include "platform/SharedSection.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <barrier>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ChildExit.h"
#include "IpcTest.h"

namespace platform::testing {
namespace {

constexpr std::size_t kSizeBytes = 64 * 1024;

using SharedSectionTest = IpcTest;

TEST_F(SharedSectionTest, TwoProcessesSeeOneSectionAndTheSecondDoesNotReinitialiseIt) {
  auto first = startHelper();
  ASSERT_EQ(first->ask("section block 65536"), "Created");
  ASSERT_EQ(first->ask("write 40000 42"), "ok");

  SharedSection second = SharedSection::createOrOpen("block", kSizeBytes);
  ASSERT_EQ(second.status(), OpenStatus::OpenedExisting);
  EXPECT_FALSE(second.createdNew());
  EXPECT_EQ(static_cast<int>(second.data()[40000]), 42);

  second.data()[12345] = std::byte{7};
  EXPECT_EQ(first->ask("read 12345"), "7");

  auto third = startHelper();
  EXPECT_EQ(third->ask("open-section block 65536"), "OpenedExisting");
  EXPECT_EQ(third->ask("read 40000"), "42");
}

// After the last holder has gone (cleanly, or killed without a chance to clean up), the name
// refers to no live section, and the next mapper starts from zero.
TEST_F(SharedSectionTest, ANewMapperAfterTheLastHolderLeftGetsAFreshZeroedSection) {
  struct Case {
    const char* how;
    bool kill;
  };
  for (const Case& c : {Case{"exits", false}, Case{"is killed", true}}) {
    SCOPED_TRACE(std::string("the holder ") + c.how);
    const std::string name = std::string("block_") + (c.kill ? "killed" : "exited");
    auto holder = startHelper();
    ASSERT_EQ(holder->ask("section " + name + " 65536"), "Created");
    ASSERT_EQ(holder->ask("write 100 42"), "ok");
    if (c.kill) {
      holder->kill();
    } else {
      ASSERT_EQ(holder->finish(), 0);
    }

    EXPECT_EQ(SharedSection::openExisting(name, kSizeBytes).status(), OpenStatus::NotFound);
    SharedSection fresh = SharedSection::createOrOpen(name, kSizeBytes);
    ASSERT_EQ(fresh.status(), OpenStatus::Created);
    EXPECT_TRUE(fresh.createdNew());
    EXPECT_EQ(static_cast<int>(fresh.data()[100]), 0);
  }
}

// Handles in one process count like handles in different processes.
TEST_F(SharedSectionTest, TheSectionLivesWhileAnyHandleInThisProcessIsOpen) {
  SharedSection first = SharedSection::createOrOpen("block", kSizeBytes);
  ASSERT_EQ(first.status(), OpenStatus::Created);
  first.data()[0] = std::byte{9};
  {
    SharedSection second = SharedSection::createOrOpen("block", kSizeBytes);
    ASSERT_EQ(second.status(), OpenStatus::OpenedExisting);
    EXPECT_NE(second.data(), first.data());
    EXPECT_EQ(second.data()[0], std::byte{9});
    SharedSection moved = std::move(first);
    EXPECT_FALSE(first.isValid());
    EXPECT_EQ(first.data(), nullptr);
    first = std::move(moved);
  }
  EXPECT_EQ(first.data()[0], std::byte{9});
  first = SharedSection();
  EXPECT_EQ(SharedSection::openExisting("block", kSizeBytes).status(), OpenStatus::NotFound);
}

// A handle may map less than the live section, never more (that memory does not exist).
TEST_F(SharedSectionTest, OpeningALiveSectionWithALargerSizeFails) {
  SharedSection live = SharedSection::createOrOpen("block", kSizeBytes);
  ASSERT_TRUE(live.isValid());
  live.data()[10] = std::byte{5};

  SharedSection smaller = SharedSection::openExisting("block", 1024);
  ASSERT_EQ(smaller.status(), OpenStatus::OpenedExisting);
  EXPECT_EQ(smaller.size(), 1024u);
  EXPECT_EQ(smaller.data()[10], std::byte{5});

  for (auto open : {&SharedSection::createOrOpen, &SharedSection::openExisting}) {
    SharedSection larger = open("block", kSizeBytes + 1);
    EXPECT_EQ(larger.status(), OpenStatus::Failed);
    EXPECT_FALSE(larger.isValid());
  }
  EXPECT_EQ(SharedSection::createOrOpen("empty", 0).status(), OpenStatus::Failed);
}

// Processes that open and close one name over and over, so that the last holder's close keeps
// racing the next open, must never end up holding two different sections at once.
TEST_F(SharedSectionTest, ProcessesOpeningAndClosingAtOnceNeverHoldTwoDifferentSections) {
  char counterFile[] = "/tmp/morvane-section-counter-XXXXXX";
  const int fd = mkstemp(counterFile);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 4096), 0);
  close(fd);
  std::vector<std::unique_ptr<ChildProcess>> churners;
  for (int i = 0; i < 4; ++i) {
    churners.push_back(startHelper());
    ASSERT_TRUE(churners.back()->send(std::string("churn block ") + counterFile + " 1500"));
  }
  for (auto& churner : churners) {
    EXPECT_EQ(churner->readLine(std::chrono::seconds(60)).value_or("<no answer>"), "ok");
  }
  unlink(counterFile);
}

// A creator that died while setting the object up leaves it without its ready mark; a handle
// that cannot take it over (someone else still holds it) must not join it, and the next handle
// after that holder has gone starts afresh.
TEST_F(SharedSectionTest, AnObjectWhoseCreatorDiedHalfWayIsNeverJoined) {
  const std::string posixName = ipcName(IpcKind::Section, "block").value();
  const std::string path = ipcObjectFolder().string() + posixName;
  const int halfMade = open(path.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(halfMade, 0);
  ASSERT_EQ(ftruncate(halfMade, 64 + kSizeBytes), 0);
  // The 64-byte header as a creator writes it before its ready mark: kind and size, no mark.
  const std::uint32_t kind = 0;
  const std::uint64_t dataBytes = kSizeBytes;
  ASSERT_EQ(pwrite(halfMade, &kind, sizeof kind, 4), static_cast<ssize_t>(sizeof kind));
  ASSERT_EQ(pwrite(halfMade, &dataBytes, sizeof dataBytes, 8),
            static_cast<ssize_t>(sizeof dataBytes));
  struct flock shared {};
  shared.l_type = F_RDLCK;
  shared.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(halfMade, F_OFD_SETLK, &shared), 0);

  EXPECT_STREQ(toString(SharedSection::createOrOpen("block", kSizeBytes).status()), "Failed");
  close(halfMade);
  SharedSection fresh = SharedSection::createOrOpen("block", kSizeBytes);
  EXPECT_STREQ(toString(fresh.status()), "Created");
}

// Holders that let go at the same moment (the programs of a session ended by one Ctrl+C) leave
// no name behind: each one's close finds the others still holding, yet the last to let go
// removes the name. Handles in one process count like processes; many rounds, since the
// closes must meet within microseconds.
TEST_F(SharedSectionTest, HoldersClosingAtOnceLeaveNoNameBehind) {
  constexpr int kRounds = 300;
  constexpr int kHolders = 3;
  for (int round = 0; round < kRounds; ++round) {
    const std::string name = "closing_" + std::to_string(round);
    std::vector<SharedSection> holders;
    for (int i = 0; i < kHolders; ++i) {
      holders.push_back(SharedSection::createOrOpen(name, kSizeBytes));
      ASSERT_TRUE(holders.back().isValid()) << "round " << round;
    }
    std::barrier start(kHolders);
    std::vector<std::thread> closers;
    for (SharedSection& holder : holders) {
      closers.emplace_back([&start, &holder] {
        start.arrive_and_wait();
        holder = SharedSection();
      });
    }
    for (std::thread& closer : closers) closer.join();
    const std::vector<std::filesystem::path> left = ipcLeftovers(prefix());
    ASSERT_TRUE(left.empty()) << "round " << round << ": " << kHolders
                              << " holders closed at once and left " << left.front();
  }
}

// A forked child shares its parent's handle; its exit must not remove the parent's section.
TEST_F(SharedSectionTest, AForkedChildThatDestroysItsCopyLeavesTheSectionAlive) {
  SharedSection section = SharedSection::createOrOpen("block", kSizeBytes);
  ASSERT_EQ(section.status(), OpenStatus::Created);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    section = SharedSection();
    _exit(0);
  }
  ASSERT_EQ(platform::testing::childExitCode(child), 0) << "the child did not end";
  EXPECT_EQ(SharedSection::openExisting("block", kSizeBytes).status(), OpenStatus::OpenedExisting);
}

}  // namespace
}  // namespace platform::testing
