// The command ring's bookkeeping: capacity, order, the empty ring, and indices that another
// process left out of range.
#include "MessageRing.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Each test gets a fresh SharedBlock on the heap, reset by resetSharedBlock before any push, so
// tests that set the indices by hand start from a known ring.
class MessageRingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    block_ = std::make_unique<SharedBlock>();
    resetSharedBlock(*block_);
  }

  // Pops until the ring is empty and returns the ids in the order they came out.
  std::vector<int> drain() {
    std::vector<int> ids;
    MsgTemplate m{};
    while (popMessage(*block_, m) && ids.size() <= kRingEntries) ids.push_back(m.id);
    return ids;
  }

  std::unique_ptr<SharedBlock> block_;
};

TEST_F(MessageRingTest, ThirtyPushesKeepTheLast29InOrder) {
  // The thirtieth push drops the oldest message, so peek sees id 2 with a = 2 * 10 = 20, and ids 2
  // to 30, 29 of them, drain in order.
  for (int id = 1; id <= 30; ++id) pushMessage(*block_, MsgTemplate{id, id * 10, 0});
  MsgTemplate oldest{};
  ASSERT_TRUE(peekMessage(*block_, oldest));
  EXPECT_EQ(oldest.id, 2);
  EXPECT_EQ(oldest.a, 20);
  std::vector<int> expected;
  for (int id = 2; id <= 30; ++id) expected.push_back(id);
  EXPECT_EQ(drain(), expected);
}

TEST_F(MessageRingTest, RingKeepsWorkingAfterWrappingManyTimes) {
  for (int id = 1; id <= 100; ++id) pushMessage(*block_, MsgTemplate{id, 0, 0});
  std::vector<int> expected;
  // 100 pushes leave the last 29, ids 72 to 100; one more push after the drain shows the indices
  // still agree with each other.
  for (int id = 72; id <= 100; ++id) expected.push_back(id);
  EXPECT_EQ(drain(), expected);
  pushMessage(*block_, MsgTemplate{7, 0, 0});
  EXPECT_EQ(drain(), std::vector<int>{7});
}

TEST_F(MessageRingTest, PopAndPeekOfAnEmptyRingGiveFalseAndAnAllZeroMessage) {
  pushMessage(*block_, MsgTemplate{9, 1, 2});
  MsgTemplate taken{};
  // Emptying the ring by a pop checks the empty case after use; the 5s put in beforehand show the
  // output is overwritten with zeros rather than left alone.
  ASSERT_TRUE(popMessage(*block_, taken));

  MsgTemplate popped{5, 5, 5};
  EXPECT_FALSE(popMessage(*block_, popped));
  EXPECT_EQ(popped.id, 0);
  EXPECT_EQ(popped.a, 0);
  EXPECT_EQ(popped.b, 0);
  MsgTemplate peeked{5, 5, 5};
  EXPECT_FALSE(peekMessage(*block_, peeked));
  EXPECT_EQ(peeked.id, 0);
  EXPECT_EQ(peeked.a, 0);
  EXPECT_EQ(peeked.b, 0);
}

TEST_F(MessageRingTest, PeekLeavesTheMessageForTheNextPop) {
  pushMessage(*block_, MsgTemplate{12, 0, 0});
  MsgTemplate m{};
  ASSERT_TRUE(peekMessage(*block_, m));
  ASSERT_TRUE(peekMessage(*block_, m));
  EXPECT_EQ(drain(), std::vector<int>{12});
}

TEST_F(MessageRingTest, TakingTheTrackersMessagesLeavesTheOthersPendingInTheirOrder) {
  // Started at several places, so the messages also lie across the end of the ring.
  for (const int start : {0, 20, 29}) {
    // Setting both indices equal makes the ring empty at that position, whatever the previous pass
    // left behind.
    block_->ringReadIndex = start;
    block_->ringWriteIndex = start;
    for (const int id : {7, 14, 9, 15, 14, 12}) pushMessage(*block_, MsgTemplate{id, id, 0});
    std::vector<int> taken;
    MsgTemplate m{};
    while (takeMessageWithId(*block_, 14, 15, m) && taken.size() <= kRingEntries) {
      taken.push_back(m.id);
    }
    EXPECT_EQ(taken, (std::vector<int>{14, 15, 14})) << "start " << start;
    EXPECT_EQ(m.id, 0) << "none left: an all-zero message";
    pushMessage(*block_, MsgTemplate{16, 0, 0});
    // The 16 pushed after the takes must come out behind the three that stayed, in their order, so
    // taking closed its gaps.
    EXPECT_EQ(drain(), (std::vector<int>{7, 9, 12, 16})) << "start " << start;
  }
}

TEST_F(MessageRingTest, IndicesOutOfRangeNeverLeadOutsideTheRing) {
  // Any process maps the block and may have left garbage in the indices.
  block_->ringReadIndex = -7;
  // -7 and 1000 lie outside the ring on both sides; after 40 pushes the write index must be back
  // in range, and 29 messages ending with 40 must drain.
  block_->ringWriteIndex = 1000;
  for (int id = 1; id <= 40; ++id) pushMessage(*block_, MsgTemplate{id, 0, 0});
  EXPECT_GE(block_->ringWriteIndex, 0);
  EXPECT_LT(block_->ringWriteIndex, kRingEntries);
  const std::vector<int> ids = drain();
  ASSERT_EQ(ids.size(), 29u);
  EXPECT_EQ(ids.back(), 40);
  EXPECT_GE(block_->ringReadIndex, 0);
  EXPECT_LT(block_->ringReadIndex, kRingEntries);
}

}  // namespace
