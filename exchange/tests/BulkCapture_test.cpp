// A process's bulk capture over a source of images that the test controls: counters and the
// queue's order, stopping, a capture that is already running, reading the queue while the
// capture waits, and destroying the capture while its thread runs.
#include "BulkCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using std::chrono::milliseconds;

// Images the test hands out one by one; without one a take waits its time-out and fails.
class ImageFeed {
 public:
  // Each offer adds one image, and all pending images share the latest time. The tests therefore
  // offer one image and wait for it to be captured before offering the next.
  void offer(double time) {
    {
      std::lock_guard<std::mutex> lock(lock_);
      ++offered_;
      lastTime_ = time;
    }
    // Notified after the lock is released, so a woken take does not block on it straight away.
    changed_.notify_all();
  }

  // Every call is counted, including those that time out. When no image is offered within
  // `timeout`, it returns false and leaves `image` untouched.
  bool take(milliseconds timeout, ImageData& image) {
    std::unique_lock<std::mutex> lock(lock_);
    ++takes_;
    if (!changed_.wait_for(lock, timeout, [this] { return offered_ > 0; })) return false;
    --offered_;
    // The image is reset so that Time is the only field carrying a test value.
    image = ImageData{};
    image.Time = lastTime_;
    return true;
  }

  // Lets a test see that the capture thread has reached the feed.
  int takes() {
    std::lock_guard<std::mutex> lock(lock_);
    return takes_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  int offered_ = 0;
  double lastTime_ = 0;
  int takes_ = 0;
};

class BulkCaptureTest : public ::testing::Test {
 protected:
  // Waits (20 s at most) until the capture reports `captured` images; its counters then.
  BulkCapture::Counters awaitCaptured(std::int32_t captured) {
    // After 20 s the last counters are returned anyway, so the caller's assertion reports the
    // shortfall.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    BulkCapture::Counters counters = capture->query();
    while (counters.captured < captured && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(milliseconds(2));
      counters = capture->query();
    }
    return counters;
  }

  // Returns silently after 20 s. The expectations that follow catch a capture that is still
  // running.
  void awaitEnd() {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (capture->running() && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(milliseconds(2));
    }
  }

  // Declared before `capture`, so members destroyed in reverse order end the capture before the
  // feed goes. The last test relies on this.
  ImageFeed feed;
  std::unique_ptr<BulkCapture> capture = std::make_unique<BulkCapture>(
      [this](milliseconds timeout, ImageData& image) { return feed.take(timeout, image); });
};

TEST_F(BulkCaptureTest, FiveImagesAreQueuedInOrderAndReadUntilEmpty) {
  capture->start(5);
  ASSERT_TRUE(capture->running());
  for (int i = 1; i <= 5; ++i) {
    feed.offer(i);
    // The capture is awaited after each offer, so image i carries Time i.
    ASSERT_EQ(awaitCaptured(i).captured, i);
  }
  awaitEnd();
  const BulkCapture::Counters done = capture->query();
  // Once the capture ends, all five images are captured, none is read, and all five are still
  // queued.
  EXPECT_EQ(done.captured, 5);
  EXPECT_EQ(done.remaining, 0);
  EXPECT_EQ(done.read, 0);
  EXPECT_EQ(done.queued, 5);
  EXPECT_FALSE(done.running);

  ImageData image{};
  // Reads come back in capture order, and a read of the empty queue returns false.
  for (int i = 1; i <= 5; ++i) {
    ASSERT_TRUE(capture->read(image));
    EXPECT_EQ(image.Time, i);
  }
  EXPECT_FALSE(capture->read(image));
  const BulkCapture::Counters drained = capture->query();
  EXPECT_EQ(drained.read, 5);
  EXPECT_EQ(drained.queued, 0);
}

TEST_F(BulkCaptureTest, StartingWhileACaptureRunsChangesNothing) {
  capture->start(3);
  feed.offer(1);
  awaitCaptured(1);
  // The second start is ignored: the counters still show the first capture's three images, with
  // one taken and two remaining.
  capture->start(10);
  const BulkCapture::Counters counters = capture->query();
  EXPECT_EQ(counters.captured, 1);
  EXPECT_EQ(counters.remaining, 2);
  EXPECT_EQ(counters.queued, 1);
}

TEST_F(BulkCaptureTest, StopEndsACaptureThatGetsNoImagesAndANewOneStartsAfresh) {
  // A count of -1 keeps the capture running past its first image until stop.
  capture->start(-1);
  ASSERT_TRUE(capture->running());
  feed.offer(1);
  awaitCaptured(1);
  capture->stop();
  awaitEnd();
  EXPECT_FALSE(capture->running());

  // A new start resets the counters and empties the old queue.
  capture->start(2);
  const BulkCapture::Counters fresh = capture->query();
  EXPECT_EQ(fresh.captured, 0);
  EXPECT_EQ(fresh.remaining, 2);
  EXPECT_EQ(fresh.queued, 0);
  EXPECT_TRUE(fresh.running);
  ImageData image{};
  EXPECT_FALSE(capture->read(image)) << "the old queue was emptied";
}

TEST_F(BulkCaptureTest, ACountOfZeroEndsAtOnce) {
  // A count of zero ends with nothing captured.
  capture->start(0);
  awaitEnd();
  const BulkCapture::Counters counters = capture->query();
  EXPECT_FALSE(counters.running);
  EXPECT_EQ(counters.captured, 0);
}

TEST_F(BulkCaptureTest, TheQueueCanBeReadWhileTheCaptureWaitsForAnImage) {
  // The read happens while the capture thread waits in take for its second image.
  capture->start(3);
  feed.offer(1);
  awaitCaptured(1);
  ImageData image{};
  EXPECT_TRUE(capture->read(image));
  EXPECT_EQ(image.Time, 1);
}

TEST_F(BulkCaptureTest, DestroyingTheCaptureEndsItsThreadBeforeTheSourceGoes) {
  capture->start(-1);
  ASSERT_TRUE(capture->running());
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Waits until the thread is inside take, so the destruction below happens during a wait.
  while (feed.takes() == 0 && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(milliseconds(2));
  }
  ASSERT_GT(feed.takes(), 0) << "waited 20 s for the capture thread's first take";
  capture.reset();  // joins: the feed below is still alive, and no take comes after this
  const int takes = feed.takes();
  // A 100 ms window in which any late take would show up in the count.
  constexpr milliseconds kNoTakeAfterTheEnd(100);
  std::this_thread::sleep_for(kNoTakeAfterTheEnd);
  EXPECT_EQ(feed.takes(), takes) << "a take came after the capture was destroyed";
}

}  // namespace
