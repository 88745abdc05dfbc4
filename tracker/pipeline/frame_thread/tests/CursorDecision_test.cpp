// The cursor's decision for a frame with the window's own conditions, one case a condition, and
// the conditions as the window's thread publishes them and the frame thread reads them.
#include "CursorDecision.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "CursorConditions.h"

namespace vistrel {
namespace {

constexpr LPoint kGaze{400, 300};
constexpr LPoint kParkPoint{1200, 700};
constexpr PixRect kPlayPause{390, 290, 450, 320};  // the gaze is on it

TEST(CursorDecisionTest, TheCursorFollowsTheGazeOnlyAsTheFrameAndTheWindowLetIt) {
  struct Case {
    const char* name;
    std::function<void(FrameState&, CursorRules&, WindowCursorState&)> change;
    bool move;
    LPoint to;
    bool followed;
    bool cursorMove;  // the flags the window gets with the frame
    bool click;
  };
  const Case cases[] = {
      {"everything allows it", nullptr, true, kGaze, true, true, true},
      {"no image",
       [](FrameState& f, auto&, auto&) { f.imageReady = false; },
       false,
       {},
       false,
       true,
       true},
      {"cursor-move flag clear",
       [](FrameState& f, auto&, auto&) { f.cursorMove = false; },
       false,
       {},
       false,
       false,
       true},
      {"eye control paused, gaze away from Play/Pause",
       [](FrameState&, auto&, WindowCursorState& w) {
         w.eyeControlOn = false;
         w.playPause = {0, 0, 60, 30};
       },
       false,
       {},
       false,
       false,
       false},
      {"eye control paused, no Play/Pause shown",
       [](FrameState&, auto&, WindowCursorState& w) {
         w.eyeControlOn = false;
         w.playPause = {};
       },
       false,
       {},
       false,
       false,
       false},
      {"eye control paused, gaze on Play/Pause",
       [](FrameState&, auto&, WindowCursorState& w) { w.eyeControlOn = false; }, true, kGaze, true,
       true, true},
      {"eye control paused, gaze just right of Play/Pause",
       [](FrameState&, auto&, WindowCursorState& w) {
         w.eyeControlOn = false;
         w.playPause.right = kGaze.x;
       },
       false,
       {},
       false,
       false,
       false},
      {"dwell held where it began from 0.4",
       [](FrameState& f, CursorRules& r, auto&) {
         r.clickMethod = 2;
         r.dwellPointStays = true;
         f.dwellProgress = 0.4;
       },
       false,
       {},
       false,
       true,
       true},
      {"dwell below 0.4 still follows",
       [](FrameState& f, CursorRules& r, auto&) {
         r.clickMethod = 2;
         r.dwellPointStays = true;
         f.dwellProgress = 0.39;
       },
       true, kGaze, true, true, true},
      {"dwell progress without the feature",
       [](FrameState& f, CursorRules& r, auto&) {
         r.clickMethod = 2;
         f.dwellProgress = 0.9;
       },
       true, kGaze, true, true, true},
      {"dwell progress in blink mode",
       [](FrameState& f, CursorRules& r, auto&) {
         r.clickMethod = 1;
         r.dwellPointStays = true;
         f.dwellProgress = 0.9;
       },
       true, kGaze, true, true, true},
      {"eyes not both tracked",
       [](FrameState& f, auto&, auto&) { f.trackingState = 1; },
       false,
       {},
       false,
       true,
       true},
      {"cursor parked by a tool",
       [](FrameState&, auto&, WindowCursorState& w) {
         w.parked = true;
         w.parkPoint = kParkPoint;
       },
       true, kParkPoint, true, true, true},
      {"cursor parked while the magnifier is open",
       [](FrameState&, auto&, WindowCursorState& w) {
         w.parked = true;
         w.parkPoint = kParkPoint;
         w.magnifierOpen = true;
       },
       true, kParkPoint, true, true, true},
      {"magnifier open",
       [](FrameState&, auto&, WindowCursorState& w) { w.magnifierOpen = true; },
       false,
       {},
       true,
       true,
       true},
      {"cursor movement disabled",
       [](FrameState&, CursorRules& r, auto&) { r.movementEnabled = false; },
       false,
       {},
       true,
       true,
       true},
  };
  for (const Case& c : cases) {
    FrameState frame;
    frame.imageReady = true;
    frame.cursorMove = true;
    frame.click = true;
    frame.gaze = kGaze;
    frame.trackingState = 2;
    CursorRules rules{0, true, false};
    WindowCursorState window;
    window.eyeControlOn = true;
    window.playPause = kPlayPause;
    if (c.change) c.change(frame, rules, window);
    const CursorVerdict verdict = DecideCursor(frame, rules, window);
    EXPECT_EQ(verdict.move, c.move) << c.name;
    if (c.move) {
      EXPECT_EQ(verdict.to, c.to) << c.name;
    }
    EXPECT_EQ(frame.gazeFollowed, c.followed) << c.name;
    EXPECT_EQ(frame.cursorMove, c.cursorMove) << c.name;
    EXPECT_EQ(frame.click, c.click) << c.name;
  }
}

TEST(CursorDecisionTest, TheFrameThreadReadsTheConditionsAsTheWindowPublishedThem) {
  CursorConditions conditions;
  EXPECT_EQ(conditions.Read(), WindowCursorState{}) << "before the first publication";
  const WindowCursorState states[] = {
      {true, false, false, {0, 0}, {390, 290, 450, 320}},
      {false, true, true, {-1280, 1079}, {-1300, -20, -1200, 32767}},
      {true, true, false, {2147483647, -2147483647}, {}},
  };
  for (const WindowCursorState& state : states) {
    conditions.Publish(state);
    EXPECT_EQ(conditions.Read(), state) << "park point " << state.parkPoint.x;
  }
}

// While the window holds the cursor for a click sequence, the frame thread's try comes back at
// once without it: the frame thread never waits for the window's clicks, and moves nothing in
// between. Once the window lets go, the frame thread takes the cursor again.
TEST(CursorDecisionTest, WhileTheWindowHoldsTheCursorTheFrameThreadTakesItNot) {
  CursorConditions conditions;
  // Whether the frame thread, on a thread of its own, got the cursor; nothing when its try did
  // not come back within 5 s (`release` then lets it go on, so that it ends).
  const auto frameThreadTakes = [&](const std::function<void()>& release) -> std::optional<bool> {
    std::promise<bool> tried;
    std::future<bool> taken = tried.get_future();
    std::thread frameThread([&] { tried.set_value(conditions.TryTakeCursor().owns_lock()); });
    const bool cameBack = taken.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    release();
    frameThread.join();
    return cameBack ? std::optional<bool>(taken.get()) : std::nullopt;
  };
  std::unique_lock<std::recursive_mutex> hold = conditions.HoldCursor();
  EXPECT_EQ(frameThreadTakes([&] { hold.unlock(); }), std::optional<bool>(false))
      << "nothing: the frame thread waited 5 s on the window's hold";
  if (hold.owns_lock()) hold.unlock();
  EXPECT_EQ(frameThreadTakes([] {}), std::optional<bool>(true)) << "once the window let go";
}

}  // namespace
}  // namespace vistrel
