// Tests of the hook thread's decision for one event: the two-part default action, the start-up
// no-click guard, the paused tracker's resume rectangle beyond the screen's edge, the mouse
// filters, the move pacing and hot keys.
#include "HookEventFilter.h"

#include <gtest/gtest.h>

namespace ravix {
namespace {

HakmarEventRecord eventAt(int x, int y, Hakmar_Event kind, Hakmar_Source source,
                          double progress = kHakmarProgressNone,
                          Hakmar_Action action = HAKMAR_NO_ACTION, int flags = 0, VKeyCode vk = 0) {
  return {x, y, progress, kind, vk, action, source, flags, 0};
}

// Each case gets a fresh filter, so no decision can depend on what an earlier case left in it, and
// only the state and the event decide.
TEST(HookEventFilterTest, EventsArePassedOnOrHeldBackAsTheThreadsStateSays) {
  HookFilterState normal;
  // 100 ms since the last move is enough for pacing to pass a mouse move; only the paced state
  // drops it to 20 ms, where a mouse move is held back but an eye move is not.
  normal.msSinceLastMove = 100;
  HookFilterState twoPart = normal;
  // Only an eye dwell whose first half completes (progress 100.0) on a window of another process
  // asks for the second half to be pushed; the same action on this process's window, at a
  // gesture's start or another action leaves the queue alone.
  twoPart.twoPartDefault = {DO_CUSTOM_ACTION_2, DO_CUSTOM_ACTION_3};  // 25, 26
  HookFilterState guarded = normal;
  // While the guard is not over, eye dwells and blinks are held back, but eye moves and mouse
  // clicks still pass, so the pointer keeps following the gaze.
  guarded.noClickGuardOver = false;
  HookFilterState noMouseHook = normal;
  // With the mouse hook off, even a mouse move is held back.
  noMouseHook.mouseHookOn = false;
  HookFilterState clicksHere = normal;
  // Clicks on this process hold back mouse clicks only; a mouse move from the same source still
  // passes.
  clicksHere.clicksOnThisProcess = true;
  HookFilterState paced = normal;
  paced.msSinceLastMove = 20;

  struct Case {
    const char* name;
    HookFilterState state;
    HakmarEventRecord event;
    bool emitEvent;
    bool pushSecondHalf;
    bool emitHotKey;
  };
  const Case cases[] = {
      {"two-part default: its first half completes on a foreign window", twoPart,
       eventAt(400, 300, HAKMAR_EVENT_DWELL, HAKMAR_SOURCE_EYE, 100.0, DO_CUSTOM_ACTION_2), true,
       true, false},
      {"two-part default: on this process's window", twoPart,
       eventAt(400, 300, HAKMAR_EVENT_DWELL, HAKMAR_SOURCE_EYE, 100.0, DO_CUSTOM_ACTION_2,
               HAKMAR_FLAG_ON_THIS_PROCESS),
       true, false, false},
      {"two-part default: a gesture's start (progress -100)", twoPart,
       eventAt(400, 300, HAKMAR_EVENT_DWELL, HAKMAR_SOURCE_EYE, kHakmarProgressNone,
               DO_CUSTOM_ACTION_2),
       true, false, false},
      {"two-part default: another action", twoPart,
       eventAt(400, 300, HAKMAR_EVENT_DWELL, HAKMAR_SOURCE_EYE, 100.0, DO_LEFT_CLICK), true, false,
       false},
      {"one-part default", normal,
       eventAt(400, 300, HAKMAR_EVENT_DWELL, HAKMAR_SOURCE_EYE, 100.0, DO_CUSTOM_ACTION_2), true,
       false, false},
      {"start-up guard: an eye dwell", guarded,
       eventAt(400, 300, HAKMAR_EVENT_DWELL, HAKMAR_SOURCE_EYE, 50.0), false, false, false},
      {"start-up guard: an eye blink", guarded,
       eventAt(400, 300, HAKMAR_EVENT_BLINK, HAKMAR_SOURCE_EYE, 100.0, DO_LEFT_CLICK), false, false,
       false},
      {"start-up guard: an eye move", guarded,
       eventAt(400, 300, HAKMAR_EVENT_MOVE, HAKMAR_SOURCE_EYE), true, false, false},
      {"start-up guard: a mouse click", guarded,
       eventAt(400, 300, HAKMAR_EVENT_MOUSE_CLICK, HAKMAR_SOURCE_MOUSE, kHakmarProgressEnded,
               DO_LEFT_CLICK),
       true, false, false},
      {"mouse hook off: a mouse move", noMouseHook,
       eventAt(400, 300, HAKMAR_EVENT_MOVE, HAKMAR_SOURCE_MOUSE), false, false, false},
      {"clicks on this process: a mouse click", clicksHere,
       eventAt(400, 300, HAKMAR_EVENT_MOUSE_CLICK, HAKMAR_SOURCE_MOUSE, kHakmarProgressEnded,
               DO_LEFT_CLICK),
       false, false, false},
      {"clicks on this process: a mouse move", clicksHere,
       eventAt(400, 300, HAKMAR_EVENT_MOVE, HAKMAR_SOURCE_MOUSE), true, false, false},
      {"pacing: a mouse move 20 ms after the last", paced,
       eventAt(400, 300, HAKMAR_EVENT_MOVE, HAKMAR_SOURCE_MOUSE), false, false, false},
      {"pacing: an eye move 20 ms after the last", paced,
       eventAt(400, 300, HAKMAR_EVENT_MOVE, HAKMAR_SOURCE_EYE), true, false, false},
      {"a source-less event at the upper-left corner", normal,
       eventAt(0, 0, HAKMAR_EVENT_MOVE, HAKMAR_SOURCE_NONE), false, false, false},
      {"a hot key", normal,
       eventAt(10, 10, HAKMAR_EVENT_HOT_KEY, HAKMAR_SOURCE_KEYBOARD, kHakmarProgressNone,
               HAKMAR_NO_ACTION, HAKMAR_FLAG_CTRL, 'S'),
       true, false, true},
  };
  // Every case is checked against all four outputs, so a case that wrongly sets a flag it does not
  // name fails too.
  for (const Case& c : cases) {
    HookEventFilter filter;
    const HookFilterDecision decision = filter.decide(c.event, c.state);
    EXPECT_EQ(decision.emitEvent, c.emitEvent) << c.name;
    EXPECT_EQ(decision.pushSecondHalf, c.pushSecondHalf) << c.name;
    // The second half is only meaningful when a push is asked for, so it is checked only then, and
    // always as the pair's second action.
    if (c.pushSecondHalf) {
      EXPECT_EQ(decision.secondHalf, DO_CUSTOM_ACTION_3) << c.name;
    }
    EXPECT_EQ(decision.emitHotKey, c.emitHotKey) << c.name;
    // No state in the table pauses the tracker, so no case may ask to toggle play and pause.
    EXPECT_FALSE(decision.togglePlayPause) << c.name;
    // Without a resume rectangle in play, an emitted event keeps its own position unchanged.
    if (decision.emitEvent) {
      EXPECT_EQ(decision.point, QPoint(c.event.x, c.event.y)) << c.name;
    }
  }
}

TEST(HookEventFilterTest, APausedTrackerResumesOnALookIntoItsRectangleBeyondTheScreensEdge) {
  HookFilterState paused;
  paused.eyeTrackingPaused = true;
  paused.msSinceLastMove = 100;
  // The strip spans x 1280 to 1319, all beyond the screen, so the person can only reach it by
  // looking past the edge.
  paused.eyeTrackingRect = QRect(1280, 0, 40, 1024);  // a strip past the right edge of 1280 x 1024
  HookEventFilter filter;

  // A dwell at the middle of the screen is held back and asks for no toggle, so looking around
  // while paused does not resume.
  const HookFilterDecision onScreen =
      filter.decide(eventAt(640, 500, HAKMAR_EVENT_DWELL, HAKMAR_SOURCE_EYE, 40.0), paused);
  EXPECT_FALSE(onScreen.emitEvent) << "a paused tracker passes no look on the screen on";
  EXPECT_FALSE(onScreen.togglePlayPause);

  const HookFilterDecision keys =
      filter.decide(eventAt(640, 500, HAKMAR_EVENT_KEY_DOWN, HAKMAR_SOURCE_KEYBOARD), paused);
  EXPECT_TRUE(keys.emitEvent) << "the keyboard is not paused with the tracker";

  // Two passes prove the filter does not remember having asked: every look inside the rectangle
  // asks to toggle again.
  for (int pass = 0; pass < 2; ++pass) {
    const HookFilterDecision beyond =
        filter.decide(eventAt(1310, 900, HAKMAR_EVENT_MOVE, HAKMAR_SOURCE_EYE), paused);
    EXPECT_TRUE(beyond.togglePlayPause) << "pass " << pass << ": every pass inside asks again";
    EXPECT_TRUE(beyond.emitEvent) << "pass " << pass;
    // QRect(1280, 0, 40, 1024) has right 1319 and bottom 1023, so its centre is ((1280 + 1319) /
    // 2, (0 + 1023) / 2) = (1299, 511) in integer division.
    EXPECT_EQ(beyond.point, QPoint(1299, 511)) << "the event carries the rectangle's centre";
    EXPECT_TRUE(filter.pointInRect());
  }

  // Resumed: the rectangle is emptied and looks are passed on where they are.
  HookFilterState resumed = paused;
  resumed.eyeTrackingPaused = false;
  // Once the tracker runs again the rectangle is empty, so the same look at (1310, 900) falls in
  // no rectangle and keeps its own position.
  resumed.eyeTrackingRect = QRect();
  const HookFilterDecision after =
      filter.decide(eventAt(1310, 900, HAKMAR_EVENT_MOVE, HAKMAR_SOURCE_EYE), resumed);
  EXPECT_FALSE(after.togglePlayPause);
  EXPECT_FALSE(filter.pointInRect());
  EXPECT_EQ(after.point, QPoint(1310, 900));
}

}  // namespace
}  // namespace ravix
