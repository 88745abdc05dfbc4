// The frame thread: what each pass lets the window do with the frame, the blink and dwell click
// decision, the statistics, and parking, shutdown and hung windows with a real thread.
#include "FrameThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "FrameThreadFakes.h"
#include "FrameThreadLog.h"
#include "PollUntil.h"
#include "TempDataFolder.h"

namespace vistrel {
namespace {

using namespace std::chrono_literals;
using test::DefaultOptions;
using Clock = std::chrono::steady_clock;
using ::platform::testing::pollUntil;

// A window on its own thread: handles each delivered hand-over with `handler`, then lets the
// record go as a window's event would.
class ThreadTarget : public FrameTarget {
 public:
  explicit ThreadTarget(std::function<void(const FrameHandOver&)> handler)
      : handler_(std::move(handler)), thread_([this] { Loop(); }) {}
  ~ThreadTarget() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  bool DeliverFrame(const std::shared_ptr<FrameHandOver>& handOver) override {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(handOver);
    }
    changed_.notify_all();
    return true;
  }
  bool PostToTop(FrameWindowMessage) override { return true; }
  bool WantsImage() override { return wantsImage.load(); }
  bool ImageMayFollow() override { return imageMayFollow; }
  int handled() const { return handled_.load(); }
  std::atomic<bool> wantsImage{true};  // false: the window shows no image (minimised)
  bool imageMayFollow = false;         // true: the handler reads the image through Image()

 private:
  void Loop() {
    std::unique_lock lock(mutex_);
    while (true) {
      changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      std::shared_ptr<FrameHandOver> record = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      if (record->BeginHandling()) {
        handler_(*record);
        ++handled_;
        record->FinishHandling();
      }
      record->Retire();
      lock.lock();
    }
  }

  std::function<void(const FrameHandOver&)> handler_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::shared_ptr<FrameHandOver>> queue_;
  bool stopping_ = false;
  std::atomic<int> handled_{0};
  std::thread thread_;
};

// A window that never handles anything: it keeps every record it gets.
class HungTarget : public FrameTarget {
 public:
  bool DeliverFrame(const std::shared_ptr<FrameHandOver>& handOver) override {
    std::lock_guard lock(mutex_);
    kept_.push_back(handOver);
    return true;
  }
  bool PostToTop(FrameWindowMessage) override { return true; }
  std::size_t delivered() {
    std::lock_guard lock(mutex_);
    return kept_.size();
  }

 private:
  std::mutex mutex_;
  std::vector<std::shared_ptr<FrameHandOver>> kept_;
};

// A window that handles each frame at once, or, while `withdraw` is set, lets it go unhandled
// (the frame is withdrawn); records the pending click of every frame it handles.
class WithdrawingTarget : public FrameTarget {
 public:
  bool DeliverFrame(const std::shared_ptr<FrameHandOver>& handOver) override {
    if (withdraw && onWithdraw) onWithdraw();
    if (!withdraw && handOver->BeginHandling()) {
      handled.push_back(handOver->results.frame.pendingClick);
      handOver->FinishHandling();
    }
    handOver->Retire();
    return true;
  }
  bool PostToTop(FrameWindowMessage) override { return true; }
  bool withdraw = false;
  std::function<void()> onWithdraw;  // runs before a frame is let go
  std::vector<std::int32_t> handled;
};

OptionExchangeLinks RecordsOnly(SharedOptionRecords* records) {
  OptionExchangeLinks links;
  links.records = records;
  return links;
}

class FrameThreadTest : public ::testing::Test {
 protected:
  FrameThread& Make(FrameTarget* target = nullptr) {
    thread_ = std::make_unique<FrameThread>(
        events_, FrameThreadLinks{&camera_, &processor_, &clicks_, &calibration_, &options_, target,
                                  &clock_});
    return *thread_;
  }

  LiveOptions live_ = DefaultOptions();
  std::timed_mutex mutex_;
  test::FakeRecords records_;
  OptionExchange options_{live_, mutex_, RecordsOnly(&records_)};
  test::FakeCamera camera_;
  test::FakeProcessor processor_;
  test::ScriptedClicks clicks_;
  test::FakeCalibration calibration_;
  FrameThreadEvents events_;
  // The test sets the time while the frame thread reads it.
  struct SetClock : ProcessClock {
    double NowMs() override { return nowMs.load(); }
    void SleepMs(int) override {}
    std::atomic<double> nowMs{0.0};
  } clock_;
  std::unique_ptr<FrameThread> thread_;
};

TEST_F(FrameThreadTest, EachPassLetsTheWindowMoveAndClickOnlyWhenEverythingAllowsIt) {
  struct Case {
    const char* name;
    std::function<void(LiveOptions&)> options;
    bool image, calibrationActive, leftValid, rightValid, checkBox, dwellClick;
    bool cursorMove, click;
  };
  auto none = [](LiveOptions&) {};
  const Case cases[] = {
      {"everything on", none, true, false, true, true, true, true, true, true},
      {"no image", none, false, false, true, true, true, true, false, false},
      {"capture off", [](LiveOptions& o) { o.processing.Processing_EnableCapture = false; }, true,
       false, true, true, true, true, false, false},
      {"processing off", [](LiveOptions& o) { o.processing.Processing_EnableProcessing = false; },
       true, false, true, true, true, true, false, false},
      {"cursor movement off",
       [](LiveOptions& o) { o.processing.Processing_EnableCursorMovement = false; }, true, false,
       true, true, true, true, false, true},
      {"clicking off", [](LiveOptions& o) { o.processing.Processing_EnableClicking = false; }, true,
       false, true, true, true, true, true, false},
      {"calibration running", none, true, true, true, true, true, true, false, false},
      {"left eye only, left calibrated",
       [](LiveOptions& o) { o.processing.Processing_EyesToProcess = 0; }, true, false, true, false,
       true, true, true, true},
      {"left eye only, left not calibrated",
       [](LiveOptions& o) { o.processing.Processing_EyesToProcess = 0; }, true, false, false, true,
       true, true, false, false},
      {"right eye only, right not calibrated",
       [](LiveOptions& o) { o.processing.Processing_EyesToProcess = 1; }, true, false, true, false,
       true, true, false, false},
      {"both eyes, one not calibrated",
       [](LiveOptions& o) { o.processing.Processing_EyesToProcess = 3; }, true, false, false, true,
       true, true, false, false},
      {"check box clear", none, true, false, true, true, false, true, false, true},
      {"no click pending", none, true, false, true, true, true, false, true, false},
  };
  for (const Case& c : cases) {
    live_ = DefaultOptions();
    c.options(live_);
    camera_.deliver = c.image;
    calibration_.active = c.calibrationActive;
    calibration_.left = c.leftValid;
    calibration_.right = c.rightValid;
    clicks_.dwell = c.dwellClick;
    FrameThread& thread = Make();
    thread.SetEyeControlChecked(c.checkBox);
    const int grabsBefore = camera_.grabs;
    thread.RunPass();
    const FrameState& r = thread.lastResults().frame;
    EXPECT_EQ(r.cursorMove, c.cursorMove) << c.name;
    EXPECT_EQ(r.click, c.click) << c.name;
    EXPECT_EQ(camera_.grabs - grabsBefore, live_.processing.Processing_EnableCapture ? 1 : 0)
        << c.name;
  }
}

// The cursor moves from the frame thread as soon as the frame is processed, before the window
// is handed the frame, as the window's published conditions decide; never while the window holds
// it for a click sequence or when the window on top keeps it still.
TEST_F(FrameThreadTest, TheCursorMovesFromTheFrameThreadBeforeTheWindowGetsTheFrame) {
  using Log = std::vector<std::string>;
  struct RecordingCursor : FrameCursor {
    void MoveCursor(LPoint p) override { log->push_back("move " + std::to_string(p.x)); }
    Log* log = nullptr;
  };
  struct RecordingTarget : FrameTarget {
    bool DeliverFrame(const std::shared_ptr<FrameHandOver>& handOver) override {
      const FrameState& f = handOver->results.frame;
      log->push_back(std::string("deliver") + (f.gazeFollowed ? " followed" : "") +
                     (f.cursorMove ? "" : " still"));
      handOver->Retire();
      return true;
    }
    bool PostToTop(FrameWindowMessage) override { return true; }
    bool MovesCursor() override { return movesCursor; }
    Log* log = nullptr;
    bool movesCursor = true;
  };
  struct Case {
    const char* name;
    bool publish;      // the window published eye control on
    bool hold;         // the window holds the cursor
    bool movesCursor;  // the top window lets the cursor move
    Log expected;
  };
  const Case cases[] = {
      {"eye control on", true, false, true, {"move 7", "deliver followed"}},
      {"nothing published yet", false, false, true, {"deliver still"}},
      {"the window holds the cursor", true, true, true, {"deliver followed"}},
      {"the top window keeps the cursor still", true, false, false, {"deliver followed"}},
  };
  for (const Case& c : cases) {
    Log log;
    RecordingCursor cursor;
    cursor.log = &log;
    RecordingTarget target;
    target.log = &log;
    target.movesCursor = c.movesCursor;
    thread_ = std::make_unique<FrameThread>(
        events_, FrameThreadLinks{&camera_, &processor_, &clicks_, &calibration_, &options_,
                                  &target, &clock_, &cursor});
    thread_->SetEyeControlChecked(true);
    processor_.nextGazeXPix = 7;
    processor_.trackingState = 2;
    WindowCursorState window;
    window.eyeControlOn = true;
    if (c.publish) thread_->cursorConditions().Publish(window);
    std::unique_lock<std::recursive_mutex> hold;
    if (c.hold) hold = thread_->cursorConditions().HoldCursor();
    // The pass on a thread of its own, as the frame thread is not the window's.
    std::thread([&] { thread_->RunPass(); }).join();
    EXPECT_EQ(log, c.expected) << c.name;
  }
}

TEST_F(FrameThreadTest, WithProcessingOffBothEyesAreLostAndTheCameraGrabsFullFramesEveryPass) {
  live_.processing.Processing_EnableProcessing = false;
  FrameThread& thread = Make();
  for (int i = 0; i < 3; ++i) thread.RunPass();
  EXPECT_EQ(processor_.processed, 0);
  EXPECT_EQ(processor_.markedNotFound, 3);
  EXPECT_EQ(camera_.fullFrames, 3);
}

TEST_F(FrameThreadTest, ABlinkClosureEndsInTheClickOfItsLength) {
  struct Case {
    const char* name;
    std::int32_t method;
    bool secondary;
    std::int32_t before, after;  // blink states of two passes
    bool dwell;
    std::int32_t pending;
  };
  const Case cases[] = {
      {"natural blink", 1, false, 1, 0, false, kFrameNoClick},
      {"primary closure, blink method", 1, false, 2, 0, false, kFrameBlinkPrimaryClick},
      {"primary closure, no method", 0, false, 2, 0, false, kFrameBlinkPrimaryClick},
      {"primary closure, no method, secondary on", 0, true, 2, 0, false, kFrameBlinkPrimaryClick},
      {"primary closure, dwell method", 2, false, 2, 0, false, kFrameBlinkPrimaryClick},
      {"secondary closure, blink method with secondary", 1, true, 3, 0, false,
       kFrameBlinkSecondaryClick},
      {"secondary closure, secondary click off", 1, false, 3, 0, false, kFrameNoClick},
      {"secondary closure, dwell method", 2, true, 3, 0, false, kFrameNoClick},
      {"cancelled closure", 1, true, 4, 0, false, kFrameNoClick},
      {"eyes reopen after parking", 1, true, 5, 0, false, kFrameNoClick},
      {"dwell completes", 2, false, 0, 0, true, kFrameDwellClick},
      {"blink click wins over dwell", 2, false, 2, 0, true, kFrameBlinkPrimaryClick},
  };
  for (const Case& c : cases) {
    live_.clicking.Click_Method = c.method;
    live_.clicking.Blink_EnableSecondaryClick = c.secondary;
    clicks_.dwell = false;
    clicks_.Script({c.before, c.after});
    FrameThread& thread = Make();
    thread.SetEyeControlChecked(true);
    thread.RunPass();
    clicks_.dwell = c.dwell;
    thread.RunPass();
    EXPECT_EQ(thread.lastResults().frame.pendingClick, c.pending) << c.name;
    EXPECT_EQ(thread.lastResults().frame.click, c.pending != kFrameNoClick) << c.name;
  }
}

TEST_F(FrameThreadTest, AClickWhoseFrameWasWithdrawnGoesWithTheNextFrameButNotAcrossAPark) {
  WithdrawingTarget window;
  FrameThread& thread = Make(&window);
  thread.SetEyeControlChecked(true);
  clicks_.Script({2, 0, 0, 0});
  thread.RunPass();
  window.withdraw = true;
  thread.RunPass();  // the primary click's frame goes unhandled
  ASSERT_EQ(thread.lastResults().frame.pendingClick, kFrameBlinkPrimaryClick);
  window.withdraw = false;
  thread.RunPass();
  thread.RunPass();
  EXPECT_EQ(window.handled,
            (std::vector<std::int32_t>{kFrameNoClick, kFrameBlinkPrimaryClick, kFrameNoClick}));

  // A frame withdrawn because the thread is being parked keeps no click for after the park.
  clicks_.Script({2, 0, 0});
  thread.RunPass();
  window.withdraw = true;
  window.onWithdraw = [this] { events_.Reset(FrameThreadEvents::kRun); };
  thread.RunPass();
  ASSERT_EQ(thread.lastResults().frame.pendingClick, kFrameBlinkPrimaryClick);
  window.withdraw = false;
  events_.Set(FrameThreadEvents::kRun);
  thread.RunPass();
  EXPECT_EQ(window.handled.back(), kFrameNoClick);
}

TEST_F(FrameThreadTest, InBlinkModeTheGazePointStaysWhereItWasWhileTheEyesAreClosed) {
  for (const std::int32_t method : {1, 2}) {
    live_.clicking.Click_Method = method;
    processor_.gazeXPix = 0;
    processor_.previousGazeXPix = 0;
    clicks_.Script({0, 1, 2, 3, 0, 0});
    FrameThread& thread = Make();
    std::vector<std::int32_t> gaze;
    for (std::int32_t x : {10, 20, 30, 40, 50, 60}) {
      processor_.nextGazeXPix = x;
      thread.RunPass();
      gaze.push_back(thread.lastResults().frame.gaze.x);
    }
    if (method == 1) {
      EXPECT_EQ(gaze, (std::vector<std::int32_t>{10, 20, 20, 20, 20, 60}));
    } else {
      EXPECT_EQ(gaze, (std::vector<std::int32_t>{10, 20, 30, 40, 50, 60}));
    }
  }
}

TEST_F(FrameThreadTest, StatisticsAreRelativeToLoopPassesWithOrWithoutAnImage) {
  camera_.hasIndex = true;
  camera_.frameIndex = 100;
  clock_.nowMs = 10'000.0;
  FrameThread& thread = Make();
  thread.RunPass();  // the first pass already updates, over the time since the clock's zero
  EXPECT_DOUBLE_EQ(thread.statistics().trackerFramesPerSecond, 1 * 1000.0 / 10'000.0);
  EXPECT_DOUBLE_EQ(thread.statistics().cameraFramesPerSecond, 100 * 1000.0 / 10'000.0);

  for (const bool image : {true, false, true}) {
    camera_.deliver = image;
    thread.RunPass();
  }
  camera_.deliver = false;
  processor_.leftFound = 2;
  processor_.rightFound = 1;
  camera_.frameIndex = 160;
  clock_.nowMs = 11'001.0;
  thread.RunPass();
  const FrameStatistics s = thread.statistics();
  EXPECT_DOUBLE_EQ(s.trackerFramesPerSecond, 4 * 1000.0 / 1001.0);
  EXPECT_DOUBLE_EQ(s.cameraFramesPerSecond, 60 * 1000.0 / 1001.0);
  EXPECT_DOUBLE_EQ(s.leftFoundPercent, 50.0);
  EXPECT_DOUBLE_EQ(s.rightFoundPercent, 25.0);

  // A camera index that went back leaves the camera rate as it was.
  camera_.frameIndex = 5;
  clock_.nowMs = 12'100.0;
  thread.RunPass();
  EXPECT_DOUBLE_EQ(thread.statistics().cameraFramesPerSecond, 60 * 1000.0 / 1001.0);
}

TEST_F(FrameThreadTest, TheLogShowsTheMeasuredTrackerFrameRate) {
  test::TempDataFolder folder;
  TrackerLog log;
  log.SetFolder(folder.path());
  FrameThread& thread = Make();
  log.SetFrameInfoSource(FrameThreadLogInfo([] { return 77; }, thread));
  log.Write("First Line");

  clock_.nowMs = 10'000.0;
  thread.RunPass();  // the first statistics, over the time since the clock's zero
  for (int pass = 0; pass < 49; ++pass) thread.RunPass();
  clock_.nowMs = 12'000.0 + 0.5;
  thread.RunPass();  // 50 passes in 2000.5 ms
  log.Write("measured");

  const std::string text = test::ReadFileBytes(folder / "Log.txt");
  const std::string line = text.substr(text.rfind("\n", text.size() - 2) + 1);
  EXPECT_NE(line.find("\t     77\t"), std::string::npos) << line;
  EXPECT_NE(line.find("measured"), std::string::npos) << line;
  EXPECT_NE(line.find("\tFPS: 25.0\n"), std::string::npos) << line;
}

TEST_F(FrameThreadTest, AParkedThreadMarksItsBlinkStateSoAClosureInProgressNeverClicks) {
  clicks_.Script({1, 2});  // eyes closed long enough for a primary click
  FrameThread& thread = Make(nullptr);
  thread.Start();
  ASSERT_TRUE(pollUntil([&] { return camera_.grabs.load() > 3; }, 20s, 1ms));
  thread.Park();
  EXPECT_EQ(thread.blinkState(), kBlinkPaused);
  const int grabsWhileParked = camera_.grabs;
  constexpr auto kParkedWatch = 20ms;  // how long the parked thread is watched for a grab
  std::this_thread::sleep_for(kParkedWatch);
  EXPECT_EQ(camera_.grabs, grabsWhileParked) << "a parked thread grabs nothing";

  clicks_.Script({0});
  thread.Resume();
  ASSERT_TRUE(pollUntil([&] { return camera_.grabs.load() > grabsWhileParked + 2; }, 20s, 1ms));
  thread.Park();
  // The engine was handed the parked state, and the eyes reopening after it clicked nothing.
  EXPECT_NE(std::find(clicks_.seen.begin(), clicks_.seen.end(), kBlinkPaused), clicks_.seen.end());
  EXPECT_EQ(thread.lastResults().frame.pendingClick, kFrameNoClick);
  thread.Shutdown(nullptr);
}

TEST_F(FrameThreadTest, ParkingFromInsideTheWindowsHandlerReturnsBeforeTheHandOverTimesOut) {
  std::atomic<bool> parkedOnce{false};
  Clock::duration parkTook{};
  FrameThread* frameThread = nullptr;
  ThreadTarget window([&](const FrameHandOver&) {
    if (parkedOnce.exchange(true)) return;
    // The frame thread waits for this very handler while it parks.
    const auto start = Clock::now();
    frameThread->Park();
    parkTook = Clock::now() - start;
    frameThread->Resume();
  });
  FrameThread& thread = Make(&window);
  frameThread = &thread;
  thread.Start();
  ASSERT_TRUE(pollUntil([&] { return window.handled() > 3; }, 20s, 1ms));
  thread.Shutdown(nullptr);
  EXPECT_LT(parkTook, std::chrono::milliseconds(FrameThread::kHandOverTimeoutMs));
}

TEST_F(FrameThreadTest, AParkRightAfterAResumeFindsTheThreadParkedAndItGrabsNothingMeanwhile) {
  // The user interface parks again as soon as it resumed (a frozen image redrawn key after
  // key), often before the frame thread woke from its last park.
  FrameThread& thread = Make();
  thread.Start();
  ASSERT_TRUE(pollUntil([&] { return camera_.grabs.load() > 0; }, 20s, 1ms));
  for (int round = 0; round < 2000; ++round) {
    thread.Park();
    const auto grabs = camera_.grabs.load();
    std::this_thread::yield();
    ASSERT_EQ(camera_.grabs.load(), grabs) << "the parked thread grabbed, round " << round;
    thread.Resume();
  }
  thread.Shutdown(nullptr);
}

TEST_F(FrameThreadTest, ShutdownEndsAParkedThreadAndStopsTheCameraOnce) {
  FrameThread& thread = Make();
  thread.Start();
  ASSERT_TRUE(pollUntil([&] { return camera_.grabs.load() > 0; }, 20s, 1ms));
  thread.Park();
  int stops = 0;
  thread.Shutdown([&] { ++stops; });
  EXPECT_FALSE(thread.running());
  EXPECT_EQ(stops, 1);
  EXPECT_TRUE(events_.IsSet(FrameThreadEvents::kRelease));
}

TEST_F(FrameThreadTest, AHungWindowNeitherStopsTheThreadNorCollectsFramesWithoutEnd) {
  HungTarget window;
  FrameThread& thread = Make(&window);
  thread.Start();
  ASSERT_TRUE(
      pollUntil([&] { return window.delivered() == FrameThread::kHandOverRecords; }, 20s, 1ms));
  const int grabs = camera_.grabs;
  ASSERT_TRUE(pollUntil([&] { return camera_.grabs.load() > grabs + 10; }, 20s, 1ms));
  EXPECT_EQ(window.delivered(), static_cast<std::size_t>(FrameThread::kHandOverRecords));
  // Shutdown does not wait for the hung window either.
  thread.Shutdown(nullptr);
  EXPECT_FALSE(thread.running());
}

TEST_F(FrameThreadTest, TheHandOverCarriesACopyOfTheImageOnlyWhileTheWindowCanShowIt) {
  std::mutex mutex;
  std::vector<std::uint8_t> seen;
  std::int32_t seenWidth = -1;
  ThreadTarget window([&](const FrameHandOver& frame) {
    std::lock_guard lock(mutex);
    seen = frame.image.pixels;
    seenWidth = frame.image.widthPix;
  });
  FrameThread& thread = Make(&window);
  thread.RunPass();
  ASSERT_TRUE(pollUntil([&] { return window.handled() == 1; }, 20s, 1ms));
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(seenWidth, 8);
    EXPECT_EQ(seen, camera_.pixels());
  }
  struct Case {
    const char* name;
    bool display, windowShowsImage;
    std::int32_t width;
  };
  const Case cases[] = {
      {"display off", false, true, 0},
      {"window minimised", true, false, 0},
      {"window restored", true, true, 8},
  };
  int passes = 1;
  for (const Case& c : cases) {
    live_.processing.Processing_EnableDisplay = c.display;
    window.wantsImage = c.windowShowsImage;
    thread.RunPass();
    ASSERT_TRUE(pollUntil([&] { return window.handled() == passes + 1; }, 20s, 1ms)) << c.name;
    ++passes;
    std::lock_guard lock(mutex);
    EXPECT_EQ(seenWidth, c.width) << c.name;
    if (c.width > 0) {
      EXPECT_EQ(seen, camera_.pixels()) << c.name;
    }
  }
}

// A window that only shows the image gets the images of the frames a 60 Hz screen shows; the
// others come without an image, marked withheld; frames slower than the screen all carry theirs.
TEST_F(FrameThreadTest, AWindowThatOnlyShowsTheImageGetsNoMoreImagesThanAScreenShows) {
  struct PacingTarget : ThreadTarget {
    using ThreadTarget::ThreadTarget;
    bool PacesImage() override { return true; }
  };
  std::mutex mutex;
  std::vector<FrameImage> seen;
  PacingTarget window([&](const FrameHandOver& frame) {
    std::lock_guard lock(mutex);
    seen.push_back(frame.image);
  });
  FrameThread& thread = Make(&window);
  struct Case {
    const char* name;
    double periodMs;
    int passes;
  };
  const Case cases[] = {{"100 frames a second", 10.0, 100}, {"30 frames a second", 34.0, 30}};
  for (const Case& c : cases) {
    {
      std::lock_guard lock(mutex);
      seen.clear();
    }
    const int before = window.handled();
    for (int i = 0; i < c.passes; ++i) {
      clock_.nowMs = clock_.nowMs.load() + c.periodMs;
      thread.RunPass();
      ASSERT_TRUE(pollUntil([&] { return window.handled() == before + i + 1; }, 20s, 1ms))
          << c.name << ": the window handling pass " << i;
    }
    std::lock_guard lock(mutex);
    int withImage = 0;
    for (const FrameImage& image : seen) {
      if (image.withheld) {
        EXPECT_TRUE(image.empty()) << c.name;
      } else {
        EXPECT_EQ(image.pixels, camera_.pixels()) << c.name;
        ++withImage;
      }
    }
    const int screenShows = static_cast<int>(c.passes * c.periodMs / DisplayPace::kImagePeriodMs);
    if (c.periodMs < DisplayPace::kImagePeriodMs) {
      EXPECT_LT(withImage, c.passes) << c.name;
      EXPECT_GE(withImage, screenShows) << c.name;
    } else {
      EXPECT_EQ(withImage, c.passes) << c.name;
    }
  }
}

// The main window: it only shows the image and has nothing to do with a quiet frame. Records,
// for every frame it handles, the pass, the frames the hand-over stands for, whether it carried
// an image, and its click and blink states.
class QuietFramesWindow : public ThreadTarget {
 public:
  struct Seen {
    std::uint64_t pass;
    std::int32_t frames;
    bool image;
    std::int32_t pendingClick, blinkState, previousBlinkState;
  };
  QuietFramesWindow()
      : ThreadTarget([this](const FrameHandOver& h) {
          const FrameState& f = h.results.frame;
          std::lock_guard lock(mutex_);
          seen_.push_back({h.results.pass, f.frames, !h.image.withheld && !h.image.empty(),
                           f.pendingClick, f.blinkState, f.previousBlinkState});
        }) {}
  bool PacesImage() override { return true; }
  bool SkipsQuietFrames() override { return true; }
  std::vector<Seen> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  std::mutex mutex_;
  std::vector<Seen> seen_;
};

// Every frame is still counted by the window: a handed-over frame stands for itself and the quiet
// ones since the previous hand-over.
void ExpectEveryFrameCounted(const std::vector<QuietFramesWindow::Seen>& seen, const char* name) {
  std::uint64_t previous = 0;
  for (const QuietFramesWindow::Seen& s : seen) {
    EXPECT_EQ(static_cast<std::uint64_t>(s.frames), s.pass - previous) << name << ", pass " << s.pass;
    previous = s.pass;
  }
}

// At 100 frames a second the main window is woken for the images a person sees, or, when it
// shows none, at least every kQuietFrameGapMs; a window that asks for every frame gets each.
TEST_F(FrameThreadTest, TheMainWindowIsNotHandedQuietFrames) {
  struct Case {
    const char* name;
    bool windowShowsImage;
    bool everyFrame;
    int least, most;  // frames handed over of 100
  };
  const int shownImages = static_cast<int>(1000.0 / DisplayPace::kImagePeriodMs);
  const int gaps = static_cast<int>(1000.0 / FrameThread::kQuietFrameGapMs);
  const Case cases[] = {
      // The frames whose images are shown (DisplayPace), no others: a few more than 30 where
      // two frames of an image period may each be the newest at its end.
      {"window shown", true, false, shownImages, shownImages + 10},
      {"window minimised", false, false, gaps, gaps + 1},
      {"the window asks for every frame", false, true, 100, 100},
  };
  for (const Case& c : cases) {
    QuietFramesWindow window;
    window.wantsImage = c.windowShowsImage;
    FrameThread& thread = Make(&window);
    WindowCursorState conditions;
    conditions.everyFrame = c.everyFrame;
    thread.cursorConditions().Publish(conditions);
    for (int i = 0; i < 100; ++i) {
      clock_.nowMs = clock_.nowMs.load() + 10.0;
      thread.RunPass();
    }
    thread_.reset();
    const std::vector<QuietFramesWindow::Seen> seen = window.seen();
    EXPECT_GE(static_cast<int>(seen.size()), c.least) << c.name;
    EXPECT_LE(static_cast<int>(seen.size()), c.most) << c.name;
    if (c.windowShowsImage) {
      for (const QuietFramesWindow::Seen& s : seen) {
        EXPECT_TRUE(s.image) << c.name << ": a frame without an image to show, pass " << s.pass;
      }
    }
    ExpectEveryFrameCounted(seen, c.name);
  }
}

// A frame with a click, or one where the blink state changes (the window's blink feedback), is
// never quiet: the window handles each of them, in order, also while it shows no image.
TEST_F(FrameThreadTest, TheMainWindowIsHandedEveryFrameWithAClickOrABlinkChange) {
  live_.clicking.Click_Method = 1;
  QuietFramesWindow window;
  window.wantsImage = false;
  FrameThread& thread = Make(&window);
  thread.SetEyeControlChecked(true);
  // Closures of the primary click's length and a natural blink among open eyes.
  clicks_.Script({0, 0, 0, 1, 1, 2, 2, 2, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0});
  std::vector<std::uint64_t> eventful;
  for (int i = 0; i < 22; ++i) {
    clock_.nowMs = clock_.nowMs.load() + 10.0;
    thread.RunPass();
    const FrameReport& r = thread.lastResults();
    if (r.frame.pendingClick != kFrameNoClick || r.frame.blinkState != r.frame.previousBlinkState) {
      eventful.push_back(r.pass);
    }
  }
  thread_.reset();
  ASSERT_EQ(eventful.size(), 7u) << "the script's blink changes and its two clicks";
  const std::vector<QuietFramesWindow::Seen> seen = window.seen();
  std::vector<std::uint64_t> handled;
  int clicks = 0;
  for (const QuietFramesWindow::Seen& s : seen) {
    handled.push_back(s.pass);
    if (s.pendingClick == kFrameBlinkPrimaryClick) ++clicks;
  }
  for (const std::uint64_t pass : eventful) {
    EXPECT_NE(std::find(handled.begin(), handled.end(), pass), handled.end())
        << "the window missed pass " << pass;
  }
  EXPECT_EQ(clicks, 2);
  EXPECT_LT(handled.size(), 22u) << "quiet frames were handed over too";
  ExpectEveryFrameCounted(seen, "clicks and blinks");
}

// A window that published how it shows the image gets the frame's image made at that size on the
// frame thread, mirrored and scaled as its sampling says, and no copy of the whole frame; a
// sampling for another image, or one that reaches outside the image, gets the whole frame.
TEST_F(FrameThreadTest, AWindowThatPublishedHowItShowsTheImageGetsItAtThatSizeOnly) {
  struct SamplingTarget : FrameTarget {
    bool DeliverFrame(const std::shared_ptr<FrameHandOver>& handOver) override {
      image = handOver->image;
      handOver->Retire();
      return true;
    }
    bool PostToTop(FrameWindowMessage) override { return true; }
    std::shared_ptr<const ShownImageSampling> ShownSampling() override { return sampling; }
    std::shared_ptr<const ShownImageSampling> sampling;
    FrameImage image;
  };
  const auto sampling = [](std::int32_t imageWidth, std::vector<std::int32_t> columns) {
    auto s = std::make_shared<ShownImageSampling>();
    s->imageWidthPix = imageWidth;
    s->imageHeightPix = 4;
    s->areaWidthPix = static_cast<std::int32_t>(columns.size());
    s->areaHeightPix = 2;
    s->imageColumn = std::move(columns);
    s->imageRow = {0, 2};
    return s;
  };
  struct Case {
    const char* name;
    std::shared_ptr<const ShownImageSampling> sampling;
    std::vector<std::uint32_t> shown;  // empty: the whole frame is handed over
  };
  // The fake camera's 8 x 4 image holds each pixel's index; shown, each is a grey 32-bit pixel.
  const auto grey = [](std::initializer_list<std::uint32_t> levels) {
    std::vector<std::uint32_t> pixels;
    for (const std::uint32_t level : levels) pixels.push_back(0xFF000000u | level * 0x010101u);
    return pixels;
  };
  const Case cases[] = {
      {"the image as shown", sampling(8, {7, 5, 3, 1}), grey({7, 5, 3, 1, 23, 21, 19, 17})},
      {"a sampling of another image size", sampling(16, {7, 5, 3, 1}), {}},
      {"a column outside the image", sampling(8, {8, 5, 3, 1}), {}},
      {"nothing published", nullptr, {}},
  };
  for (const Case& c : cases) {
    SamplingTarget target;
    target.sampling = c.sampling;
    FrameThread& thread = Make(&target);
    thread.RunPass();
    EXPECT_EQ(target.image.widthPix, 8) << c.name;
    EXPECT_EQ(target.image.heightPix, 4) << c.name;
    EXPECT_EQ(
        target.image.shownPixels.empty() ? std::vector<std::uint32_t>{} : target.image.shownPixels,
        c.shown)
        << c.name;
    EXPECT_EQ(target.image.shown(), !c.shown.empty()) << c.name;
    EXPECT_EQ(target.image.pixels.size(), c.shown.empty() ? 32u : 0u) << c.name;
  }
}

// A window that lets the image follow gets each frame before its image is copied (so it can move
// the cursor at once) and then reads the frame's whole image, never the one before it.
TEST_F(FrameThreadTest, AWindowThatLetsTheImageFollowGetsTheFrameFirstThenItsWholeImage) {
  std::mutex mutex;
  std::vector<std::vector<std::uint8_t>> seen;
  std::vector<std::vector<std::uint8_t>> sent;
  std::vector<bool> copiedBeforeDelivery;
  class FollowingTarget : public ThreadTarget {
   public:
    using ThreadTarget::ThreadTarget;
    bool DeliverFrame(const std::shared_ptr<FrameHandOver>& handOver) override {
      if (onDelivery) onDelivery(*handOver);
      return ThreadTarget::DeliverFrame(handOver);
    }
    std::function<void(const FrameHandOver&)> onDelivery;
  } window([&](const FrameHandOver& frame) {
    const FrameImage& image = frame.Image();
    std::lock_guard lock(mutex);
    seen.push_back(image.pixels);
  });
  window.imageMayFollow = true;
  window.onDelivery = [&](const FrameHandOver& frame) {
    std::lock_guard lock(mutex);
    copiedBeforeDelivery.push_back(frame.image.pixels == camera_.pixels());
  };
  FrameThread& thread = Make(&window);
  constexpr int kPasses = 4;
  for (int pass = 0; pass < kPasses; ++pass) {
    camera_.pixels()[0] = static_cast<std::uint8_t>(100 + pass);  // each frame its own image
    sent.push_back(camera_.pixels());
    thread.RunPass();
    ASSERT_TRUE(pollUntil([&] { return window.handled() == pass + 1; }, 20s, 1ms))
        << "waited for the window to handle pass " << pass;
  }
  std::lock_guard lock(mutex);
  ASSERT_EQ(seen.size(), static_cast<std::size_t>(kPasses));
  for (int pass = 0; pass < kPasses; ++pass) {
    EXPECT_FALSE(copiedBeforeDelivery[pass]) << "pass " << pass << ": copied before delivery";
    EXPECT_EQ(seen[pass], sent[pass]) << "pass " << pass << ": not the frame's own image";
  }
}

}  // namespace
}  // namespace vistrel
