// The option pull and publish against the shared records of a fake exchange library: what a
// client's change posts to the top window, what a busy mutex or a failed read leaves for the
// next pass, the clamps on pulled values, and the device settings around both.
#include "OptionExchange.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "FrameThreadFakes.h"

namespace vistrel {
namespace {

using test::DefaultOptions;

// Stands in for the window stack. With empty set, delivery and posting both report failure, and
// posted keeps every accepted message value in the order it was posted.
class RecordingTarget : public FrameTarget {
 public:
  bool DeliverFrame(const std::shared_ptr<FrameHandOver>&) override { return !empty; }
  bool PostToTop(FrameWindowMessage message) override {
    // An empty stack records nothing and returns false, so a test can check that options are still
    // adopted though no message reaches a window.
    if (empty) return false;
    posted.push_back(message);
    return true;
  }
  bool empty = false;
  std::vector<std::uint32_t> posted;
};

// Counts pulls and pushes. A pull writes the two device values plus a Click_Delay of 999, and the
// device test expects that delay never to reach the live options, where it stays at 100.
class FakeDevice : public DeviceOptions {
 public:
  bool PullDeviceSettings(LiveOptions& block) override {
    ++pulls;
    block.CustomParams_ImageProcAlgorithm = 4;
    block.CustomParams_ImageSource = 7;
    block.clicking.Click_Delay = 999;  // nothing but the two device values may come back
    return true;
  }
  void PushDeviceSettings(LiveOptions& block) override {
    ++pushes;
    // Keeps the Click_Method the push saw, so the publish test can check that the device got the
    // block after Update changed it.
    pushedMethod = block.clicking.Click_Method;
  }
  int pulls = 0;
  int pushes = 0;
  std::int32_t pushedMethod = -1;
};

// Holds the mutex on another thread until released.
class MutexHolder {
 public:
  // The constructor waits on locked_ until the other thread holds the lock, so every call after
  // construction finds the mutex busy rather than racing the thread.
  explicit MutexHolder(std::timed_mutex& mutex)
      : thread_([&mutex, this] {
          std::lock_guard lock(mutex);
          locked_.set_value();
          release_.get_future().wait();
        }) {
    locked_.get_future().wait();
  }
  // Release must come before join: joining first would wait forever on a thread blocked on
  // release_.
  ~MutexHolder() {
    release_.set_value();
    thread_.join();
  }

 private:
  // Declared before thread_, so both promises exist before the thread that uses them starts.
  std::promise<void> locked_;
  std::promise<void> release_;
  std::thread thread_;
};

class OptionExchangeTest : public ::testing::Test {
 protected:
  // The fake's five records start equal to the live options, so a pull with no client change finds
  // nothing different to adopt or post.
  OptionExchangeTest() {
    records_.clicking = live_.clicking;
    records_.calibration = live_.calibration;
    records_.processing = live_.processing;
    records_.camera = live_.camera;
    records_.toolbar = live_.toolbar;
  }
  // Leaves device unset; tests that need a device add it to the returned links.
  OptionExchangeLinks Links() {
    OptionExchangeLinks links;
    links.records = &records_;
    links.target = &target_;
    links.follower = &follower_;
    return links;
  }

  // Records what follows each pull.
  struct RecordingFollower : PulledOptionsFollower {
    void ApplyProcessPriority(std::int32_t p) override { priorities.push_back(p); }
    void ReapplyCameraOptions() override { ++cameraReapplied; }
    std::vector<std::int32_t> priorities;
    int cameraReapplied = 0;
  };

  LiveOptions live_ = DefaultOptions();
  std::timed_mutex mutex_;
  test::FakeRecords records_;
  RecordingTarget target_;
  RecordingFollower follower_;
};

// Each case starts from default options with matching records, applies one change and marks a
// client change with flag. The pull must return true and clear flag. A click method change posts
// 8, a button size change posts 7, both post 7 then 8, and an image display type change posts
// nothing.
TEST_F(OptionExchangeTest, AClientChangeIsAdoptedAndPostsOnlyTheMessagesOfWhatChanged) {
  struct Case {
    const char* name;
    std::function<void(test::FakeRecords&)> change;
    std::vector<std::uint32_t> posted;
  };
  const Case cases[] = {
      {"click method", [](test::FakeRecords& r) { r.clicking.Click_Method = 1; }, {8}},
      {"button width", [](test::FakeRecords& r) { r.toolbar.Toolbar_ButtonSizeX = 20; }, {7}},
      {"button height", [](test::FakeRecords& r) { r.toolbar.Toolbar_ButtonSizeY = 20; }, {7}},
      {"both",
       [](test::FakeRecords& r) {
         r.toolbar.Toolbar_ButtonSizeX = 20;
         r.clicking.Click_Method = 2;
       },
       {7, 8}},
      {"image display type",
       [](test::FakeRecords& r) { r.toolbar.Toolbar_ImageDisplayType = 1; },
       {}},
      {"own publication read back", [](test::FakeRecords&) {}, {}},
  };
  for (const Case& c : cases) {
    // Reset per case, because values adopted in the previous case would otherwise become this
    // case's baseline.
    live_ = DefaultOptions();
    records_.clicking = live_.clicking;
    records_.toolbar = live_.toolbar;
    target_.posted.clear();
    c.change(records_);
    records_.flag = true;
    OptionExchange exchange(live_, mutex_, Links());
    EXPECT_TRUE(exchange.PullSharedOptions()) << c.name;
    EXPECT_EQ(target_.posted, c.posted) << c.name;
    EXPECT_EQ(live_.clicking.Click_Method, records_.clicking.Click_Method) << c.name;
    EXPECT_EQ(live_.toolbar.Toolbar_ButtonSizeX, records_.toolbar.Toolbar_ButtonSizeX) << c.name;
    EXPECT_FALSE(records_.flag) << c.name;
  }
}

// Two client changes made between passes must both arrive in a single pull. The second pull, with
// nothing new, returns false.
TEST_F(OptionExchangeTest, TwoClientChangesBetweenPassesAreAdoptedTogether) {
  OptionExchange exchange(live_, mutex_, Links());
  ClickingOptions clicking = records_.clicking;
  clicking.Click_Method = 2;
  records_.ClientSets(clicking);
  ToolbarOptions toolbar = records_.toolbar;
  toolbar.Toolbar_ButtonSizeY = 30;
  records_.ClientSets(toolbar);
  EXPECT_TRUE(exchange.PullSharedOptions());
  EXPECT_EQ(live_.clicking.Click_Method, 2);
  EXPECT_EQ(live_.toolbar.Toolbar_ButtonSizeY, 30);
  EXPECT_FALSE(exchange.PullSharedOptions()) << "nothing new on the next pass";
}

// Posting fails here, yet the pull still returns true and the value is adopted.
TEST_F(OptionExchangeTest, WithAnEmptyWindowStackTheOptionsAreStillAdopted) {
  target_.empty = true;
  records_.clicking.Click_Method = 1;
  records_.flag = true;
  OptionExchange exchange(live_, mutex_, Links());
  EXPECT_TRUE(exchange.PullSharedOptions());
  EXPECT_EQ(live_.clicking.Click_Method, 1);
  EXPECT_TRUE(target_.posted.empty());
}

// While another thread holds the mutex, the pull returns false without reading flag and live keeps
// its default method of 0. Once the holder's scope ends, the next pull adopts 2.
TEST_F(OptionExchangeTest, ABusyOptionsMutexLeavesTheChangeForTheNextPass) {
  OptionExchange exchange(live_, mutex_, Links());
  records_.clicking.Click_Method = 2;
  records_.flag = true;
  {
    MutexHolder holder(mutex_);
    EXPECT_FALSE(exchange.PullSharedOptions());
    EXPECT_EQ(records_.flagReads, 0) << "the flag is not even read while the mutex is busy";
    EXPECT_EQ(live_.clicking.Click_Method, 0);
  }
  EXPECT_TRUE(exchange.PullSharedOptions());
  EXPECT_EQ(live_.clicking.Click_Method, 2);
}

// failing[0] makes only the clicking record unreadable. The toolbar value 25 is adopted, the
// method stays 0 and flag stays set. After the failure is cleared, the next pass adopts 1 and
// posts 8.
TEST_F(OptionExchangeTest, ARecordThatCannotBeReadKeepsItsValueAndIsReadAgainNextPass) {
  OptionExchange exchange(live_, mutex_, Links());
  records_.clicking.Click_Method = 1;
  records_.toolbar.Toolbar_ButtonSizeX = 25;
  records_.flag = true;
  records_.failing[0] = true;  // the clicking record
  EXPECT_TRUE(exchange.PullSharedOptions());
  EXPECT_EQ(live_.clicking.Click_Method, 0);
  EXPECT_EQ(live_.toolbar.Toolbar_ButtonSizeX, 25);
  EXPECT_TRUE(records_.flag) << "the client's change must not be lost";

  records_.failing[0] = false;
  target_.posted.clear();
  EXPECT_TRUE(exchange.PullSharedOptions());
  EXPECT_EQ(live_.clicking.Click_Method, 1);
  EXPECT_EQ(target_.posted, (std::vector<std::uint32_t>{8}));
}

// Worked bounds from this test: a Dwell_Time of 1 becomes 2, a zoom factor of 20 becomes 10, a
// method of 9 becomes 2, and a priority of -1 becomes 0.
TEST_F(OptionExchangeTest, PulledValuesAreClampedToTheirRanges) {
  OptionExchange exchange(live_, mutex_, Links());
  records_.clicking.Dwell_Time = 1;
  records_.clicking.Click_ZoomFactor = 20;
  records_.clicking.Click_Method = 9;
  records_.processing.Processing_ProcessPriority = -1;
  records_.flag = true;
  EXPECT_TRUE(exchange.PullSharedOptions());
  EXPECT_EQ(live_.clicking.Dwell_Time, 2);
  EXPECT_EQ(live_.clicking.Click_ZoomFactor, 10);
  EXPECT_EQ(live_.clicking.Click_Method, 2);
  EXPECT_EQ(live_.processing.Processing_ProcessPriority, 0);
}

// A pull that adopts a change hands the priority to the follower and reapplies the camera options
// once. A pull without a change returns false and reapplies nothing.
TEST_F(OptionExchangeTest, EveryPullAppliesThePriorityAndTheCameraOptionsAgain) {
  OptionExchange exchange(live_, mutex_, Links());
  records_.processing.Processing_ProcessPriority = 2;
  records_.flag = true;
  EXPECT_TRUE(exchange.PullSharedOptions());
  EXPECT_EQ(follower_.priorities, (std::vector<std::int32_t>{2}));
  EXPECT_EQ(follower_.cameraReapplied, 1);
  EXPECT_FALSE(exchange.PullSharedOptions());
  EXPECT_EQ(follower_.cameraReapplied, 1) << "nothing is applied without a change";
}

// The device is pulled once during the pull. Only the two CustomParams values come back from it,
// and Click_Delay keeps its default of 100.
TEST_F(OptionExchangeTest, OnlyTheTwoDeviceValuesComeBackFromTheDevice) {
  FakeDevice device;
  OptionExchangeLinks links = Links();
  links.device = &device;
  OptionExchange exchange(live_, mutex_, links);
  records_.flag = true;
  EXPECT_TRUE(exchange.PullSharedOptions());
  EXPECT_EQ(device.pulls, 1);
  EXPECT_EQ(live_.CustomParams_ImageProcAlgorithm, 4);
  EXPECT_EQ(live_.CustomParams_ImageSource, 7);
  EXPECT_EQ(live_.clicking.Click_Delay, 100);
}

// Update changes one field in each of the five groups. Publish must write five records, push the
// device once with method 2, and then read its own publication back without posting.
TEST_F(OptionExchangeTest, PublishWritesTheFiveRecordsAndPushesTheDeviceSettings) {
  FakeDevice device;
  OptionExchangeLinks links = Links();
  links.device = &device;
  OptionExchange exchange(live_, mutex_, links);
  ASSERT_TRUE(exchange.Update([](LiveOptions& o) {
    o.clicking.Click_Method = 2;
    o.calibration.Calibration_Style = 1;
    o.processing.Processing_SmoothingFactor = 90;
    o.camera.Camera_GainValue = 42.5;
    o.toolbar.Toolbar_ButtonSizeX = 33;
  }));
  EXPECT_TRUE(exchange.PublishOptions());
  EXPECT_EQ(records_.writes, 5);
  EXPECT_EQ(records_.clicking.Click_Method, 2);
  EXPECT_EQ(records_.calibration.Calibration_Style, 1);
  EXPECT_EQ(records_.processing.Processing_SmoothingFactor, 90);
  EXPECT_EQ(records_.camera.Camera_GainValue, 42.5);
  EXPECT_EQ(records_.toolbar.Toolbar_ButtonSizeX, 33);
  EXPECT_EQ(device.pushes, 1);
  EXPECT_EQ(device.pushedMethod, 2);

  // The frame thread reads its own publication back once, unchanged: nothing is posted.
  target_.posted.clear();
  EXPECT_TRUE(exchange.PullSharedOptions());
  EXPECT_TRUE(target_.posted.empty());
  EXPECT_EQ(live_.clicking.Click_Method, 2);
}

// While the mutex stays held, Publish returns false and writes no record.
TEST_F(OptionExchangeTest, PublishGivesUpWhenTheMutexStaysBusy) {
  OptionExchange exchange(live_, mutex_, Links());
  MutexHolder holder(mutex_);
  EXPECT_FALSE(exchange.PublishOptions());
  EXPECT_EQ(records_.writes, 0);
}

}  // namespace
}  // namespace vistrel
