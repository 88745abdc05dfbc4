// The library's logic on a recording desktop: what a dwell, a blink, a key click and real hand
// input do to the cursor, the buttons and the reported events.
#include "Engine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "FakeDesktop.h"
#include "HostileFiles.h"
#include "SampleTiming.h"
#include "ThreadSleep.h"
#include "hakmar/Hakmar.h"
#include "platform/Clock.h"

namespace hakmar {
namespace {

using Log = std::vector<std::string>;

// The fixture drives an Engine on a FakeDesktop with a 1280 x 1024 output (inclusive corners 0,0
// and 1279,1023). Queue 1 defaults to a left click and queue 2 to a double left click. Each test
// routes its own events to queues; t is the running sample time in milliseconds.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.setDesktop(desktop);
    engine.setOutputRect({0, 0, 1279, 1023});
    engine.queues().setDefault(1, DO_LEFT_CLICK);
    engine.queues().setDefault(2, DO_DOUBLE_LEFT_CLICK);
  }

  // Gaze at a point for durationMs with both eyes found; then the next sample time.
  void look(PointF point, double durationMs) {
    // One sample is sent every kFrameMs from t until durationMs has passed, so the last sample may
    // fall up to a frame short of the end. t is left at the time for the next sample.
    for (double end = t + durationMs; t < end; t += kFrameMs) {
      engine.onGazeSample({t, point, true, true, true});
    }
  }
  // Eyes closed (no gaze) for durationMs, then one open sample at point.
  void blink(double durationMs, PointF point) {
    for (double end = t + durationMs; t < end; t += kFrameMs) {
      // A closed-eye sample carries no point, and all three flags are false.
      engine.onGazeSample({t, {}, false, false, false});
    }
    // The first open sample after the closure ends the blink at point.
    engine.onGazeSample({t, point, true, true, true});
    t += kFrameMs;
  }
  // A timeout of 0 drains only what is already queued; it never waits for the engine.
  std::vector<HakmarEventRecord> takeEvents() {
    std::vector<HakmarEventRecord> events;
    HakmarEventRecord record;
    while (engine.events().pop(record, std::chrono::milliseconds(0))) events.push_back(record);
    return events;
  }
  // The events that carry an action or a gesture (plain moves left out).
  std::vector<HakmarEventRecord> gestureEvents() {
    std::vector<HakmarEventRecord> result;
    for (const HakmarEventRecord& e : takeEvents()) {
      if (e.event != HAKMAR_EVENT_MOVE) result.push_back(e);
    }
    return result;
  }
  // The filter keeps DO_NOTHING, which is a real action here, unlike HAKMAR_NO_ACTION.
  static std::vector<HakmarEventRecord> withAction(const std::vector<HakmarEventRecord>& events) {
    std::vector<HakmarEventRecord> result;
    for (const HakmarEventRecord& e : events) {
      if (e.action != HAKMAR_NO_ACTION) result.push_back(e);
    }
    return result;
  }

  std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
  Engine engine;
  double t = 10000.0;
};

// Looking for 1600 ms outlasts one dwell; elsewhere in this file the click lands near 1500 ms. The
// events are a start, then rising progress values, then the completion.
TEST_F(EngineTest, ADwellPerformsTheQueueDefaultAtTheDwellPointAndReportsEachStage) {
  engine.queues().setEventQueue(HAKMAR_EVENT_DWELL, 1);
  look({400, 300}, 1600.0);

  EXPECT_EQ(desktop->takeLog(), (Log{"press 1", "release 1"}));
  EXPECT_EQ(desktop->cursor(), (PointPix{400, 300}));
  const auto events = gestureEvents();
  // At least three events are expected: the start, one progress step and the completion.
  ASSERT_GE(events.size(), 3u);
  // Start: progress -100 with the action the dwell will perform, so a button can arm itself.
  EXPECT_EQ(events.front().event, HAKMAR_EVENT_DWELL);
  EXPECT_EQ(events.front().progress, kHakmarProgressNone);
  EXPECT_EQ(events.front().action, DO_LEFT_CLICK);
  // Progress rises without an action; the completion carries the action at 100.
  double previous = -1.0;
  // The loop skips the first and last events. previous begins at -1, so the first progress value
  // need only exceed -1.
  for (std::size_t i = 1; i + 1 < events.size(); ++i) {
    EXPECT_EQ(events[i].action, HAKMAR_NO_ACTION);
    EXPECT_GT(events[i].progress, previous);
    previous = events[i].progress;
  }
  EXPECT_EQ(events.back().action, DO_LEFT_CLICK);
  EXPECT_EQ(events.back().progress, 100.0);
  EXPECT_EQ(events.back().x, 400);
  EXPECT_EQ(events.back().y, 300);
  EXPECT_EQ(events.back().source, HAKMAR_SOURCE_EYE);
}

// The gaze point (1400, -60) lies beyond the right and top edges. The move event reports it
// unchanged, but the cursor is clamped to the nearest screen pixel, (1279, 0).
TEST_F(EngineTest, ALookBeyondTheScreensEdgeIsReportedThereWhileTheCursorStaysOnTheScreen) {
  look({1400, -60}, 200.0);
  const std::vector<HakmarEventRecord> events = takeEvents();
  ASSERT_FALSE(events.empty()) << "a look beyond the edge is reported";
  EXPECT_EQ(events.back().event, HAKMAR_EVENT_MOVE);
  EXPECT_EQ(events.back().x, 1400);
  EXPECT_EQ(events.back().y, -60);
  EXPECT_EQ(desktop->cursor(), (PointPix{1279, 0}));
}

TEST_F(EngineTest, ALookBeyondTheScreensEdgeClicksNothingHowLongItRests) {
  engine.queues().setEventQueue(HAKMAR_EVENT_DWELL, 1);
  // The boundary is widened 200 pixels beyond every edge, so the points below, 50 to 60 pixels off
  // the screen, stay inside it and are not clamped.
  engine.setGazeBoundary({-200, -200, 1479, 1223});
  for (const PointF beyond : {PointF{-60, 400}, PointF{640, -50}, PointF{1340, 900}}) {
    look(beyond, 4000.0);
    // A dwell's start names the action it would take; none completes with it.
    for (const HakmarEventRecord& e : withAction(gestureEvents())) {
      EXPECT_EQ(e.progress, kHakmarProgressNone)
          << "a dwell beyond the edge at " << beyond.x << ", " << beyond.y << " took an action";
    }
    const Log log = desktop->takeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "press 1"), 0)
        << "a click at the edge pixel after a look at " << beyond.x << ", " << beyond.y;
  }
  // On the screen, close to the edge, a dwell clicks as ever.
  look({3, 400}, 1600.0);
  EXPECT_EQ(desktop->takeLog(), (Log{"press 1", "release 1"}));
}

// The first dwell uses the enqueued right click (button 3); the second gets the default left click
// (button 1).
TEST_F(EngineTest, QueuedOneShotActionsAreUsedUpBeforeTheDefault) {
  engine.queues().setEventQueue(HAKMAR_EVENT_DWELL, 1);
  engine.queues().enqueue(1, DO_RIGHT_CLICK);
  look({100, 100}, 1600.0);
  look({700, 700}, 1600.0);
  EXPECT_EQ(desktop->takeLog(), (Log{"press 3", "release 3", "press 1", "release 1"}));
}

// With DO_NOTHING as the default, both the start and the completion name DO_NOTHING, and nothing
// is pressed.
TEST_F(EngineTest, AGestureOnAQueueWithoutActionsReportsDoNothing) {
  engine.queues().setDefault(1, DO_NOTHING);
  engine.queues().setEventQueue(HAKMAR_EVENT_DWELL, 1);
  look({400, 300}, 1600.0);
  EXPECT_TRUE(desktop->takeLog().empty());
  const auto actions = withAction(gestureEvents());
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].action, DO_NOTHING);  // start
  EXPECT_EQ(actions[1].action, DO_NOTHING);  // completion
  EXPECT_EQ(actions[1].progress, 100.0);
}

// DO_SLD_A is reported and removed from the queue, since next is back at the default, yet the
// desktop log stays empty.
TEST_F(EngineTest, ReportedOnlyActionsAreTakenButNotPerformed) {
  engine.queues().setEventQueue(HAKMAR_EVENT_DWELL, 1);
  engine.queues().enqueue(1, DO_SLD_A);
  look({400, 300}, 1600.0);
  EXPECT_TRUE(desktop->takeLog().empty());
  EXPECT_EQ(withAction(gestureEvents()).back().action, DO_SLD_A);
  EXPECT_EQ(engine.queues().next(1), DO_LEFT_CLICK);
}

// The process's own window covers 0,0 to 199,199. The first dwell there reports the right click
// but leaves it queued. Once clicks on this process are allowed, the second dwell performs it and
// uses it up.
TEST_F(EngineTest, GesturesOnOwnWindowsClickOnlyWhenAllowed) {
  desktop->ownWindow = {0, 0, 199, 199};
  engine.queues().setEventQueue(HAKMAR_EVENT_DWELL, 1);
  engine.queues().enqueue(1, DO_RIGHT_CLICK);

  look({100, 100}, 1600.0);
  EXPECT_TRUE(desktop->takeLog().empty());
  auto completion = withAction(gestureEvents()).back();
  EXPECT_EQ(completion.action, DO_RIGHT_CLICK);  // reported, not taken
  EXPECT_TRUE(completion.flags & HAKMAR_FLAG_ON_THIS_PROCESS);
  EXPECT_EQ(engine.queues().next(1), DO_RIGHT_CLICK);

  engine.gate().setClicksOnThisProcess(true);
  look({150, 150}, 1600.0);
  EXPECT_EQ(desktop->takeLog(), (Log{"press 3", "release 3"}));
  completion = withAction(gestureEvents()).back();
  EXPECT_TRUE(completion.flags & HAKMAR_FLAG_ON_THIS_PROCESS);
  EXPECT_EQ(engine.queues().next(1), DO_LEFT_CLICK);
}

// What a window does to the top-level windows under a resting gaze, part of the way into its
// dwell.
struct WindowChange {
  const char* what;
  // The time is counted from the first sample of the dwell at the point.
  double atMs;  // into the dwell
  std::vector<FakeDesktop::TopLevel> before;
  std::vector<FakeDesktop::TopLevel> after;
  bool startsAgain;  // the window under the dwell's point changed
  // Another change, later: the window went again (none: the windows stay as after).
  std::optional<double> thenMs;
};

// Every case starts from a gaze 500 ms away with no windows, then sets the case's windows and
// looks at one point for 4000 ms. A second dwell start marks a restart. The first non-empty
// desktop log marks the click.
TEST_F(EngineTest, ADwellWhoseWindowChangesUnderItBeginsAgainAndClicksOnlyAfterAWholeDwell) {
  engine.queues().setEventQueue(HAKMAR_EVENT_DWELL, 1);
  const PointF point{400, 300};
  // popUp covers 350..449 by 250..349, so it lies over the point 400,300; elsewhere does not.
  const FakeDesktop::TopLevel program{{100, 100, 899, 699}, 11};
  const FakeDesktop::TopLevel popUp{{350, 250, 449, 349}, 22};      // over the point
  const FakeDesktop::TopLevel elsewhere{{600, 500, 699, 599}, 33};  // beside it
  // otherProgram covers the whole screen, so raising it changes the topmost window at the point.
  const FakeDesktop::TopLevel otherProgram{{0, 0, 1279, 1023}, 44};
  const std::vector<WindowChange> changes = {
      {"a window appears over the point early",
       300.0,
       {program},
       {popUp, program},
       true,
       std::nullopt},
      {"a window appears over the point", 600.0, {program}, {popUp, program}, true, std::nullopt},
      {"a window appears over the point late",
       1300.0,
       {program},
       {popUp, program},
       true,
       std::nullopt},
      {"another program is raised over it",
       1000.0,
       {program, otherProgram},
       {otherProgram, program},
       true,
       std::nullopt},
      {"a window moves there",
       600.0,
       {{{0, 0, 99, 99}, 22}, program},
       {popUp, program},
       true,
       std::nullopt},
      {"a window appears and goes again", 600.0, {program}, {popUp, program}, true, 900.0},
      {"a window appears elsewhere", 600.0, {program}, {elsewhere, program}, false, std::nullopt},
  };
  for (const WindowChange& c : changes) {
    SCOPED_TRACE(c.what);
    // Resetting the windows to empty makes every case begin from the same desktop.
    desktop->windows = {};
    look({900, 900}, 500.0);  // from elsewhere
    desktop->windows = c.before;
    takeEvents();
    desktop->takeLog();
    const double began = t;
    std::optional<double> startedAgainMs;
    std::optional<double> clickedMs;
    int starts = 0;
    for (; t < began + 4000.0; t += kFrameMs) {
      // Both lists are assigned on every frame once their time has passed. For the appear-and-go
      // case the later line wins, restoring the earlier windows from thenMs on.
      if (t - began >= c.atMs) desktop->windows = c.after;
      if (c.thenMs && t - began >= *c.thenMs) desktop->windows = c.before;
      engine.onGazeSample({t, point, true, true, true});
      for (const HakmarEventRecord& e : takeEvents()) {
        if (e.event != HAKMAR_EVENT_DWELL) continue;
        // Only the time of the second start is kept; the first start is the dwell's ordinary
        // beginning.
        if (e.progress == kHakmarProgressNone && ++starts == 2) startedAgainMs = t - began;
      }
      // Only the first frame with something in the log counts as the click time.
      if (!desktop->takeLog().empty() && !clickedMs) clickedMs = t - began;
    }
    ASSERT_TRUE(clickedMs) << "no click at all";
    if (!c.startsAgain) {
      EXPECT_FALSE(startedAgainMs);
      // Without a relevant change, the click comes one plain dwell (1500 ms) in, within two
      // frames.
      EXPECT_NEAR(*clickedMs, 1500.0, 2 * kFrameMs);
      continue;
    }
    // The person sees the dwell begin again (a new start, its feedback from nothing) soon after
    // the change, and the click comes a whole dwell after that, on what is there now.
    ASSERT_TRUE(startedAgainMs) << "the dwell never began again";
    EXPECT_GE(*startedAgainMs, c.atMs);
    // A restart must follow the change by at most 100 ms plus two frames.
    EXPECT_LE(*startedAgainMs, c.atMs + 100.0 + 2 * kFrameMs);
    // The window leaving is itself a change, so the appear-and-go case measures its whole dwell
    // from 900 ms, not from 600 ms.
    const double lastChangeMs = c.thenMs ? *c.thenMs : c.atMs;
    EXPECT_GE(*clickedMs, lastChangeMs + 1500.0);
    EXPECT_LE(*clickedMs, lastChangeMs + 1500.0 + 100.0 + 2 * kFrameMs);
  }
}

// The windows stay as they are; the dwell's point (the mean of its samples) drifts from one
// program's window onto the one beside it: nothing came under the gaze, and the dwell clicks in
// its time.
TEST_F(EngineTest, ADwellWhosePointDriftsOntoTheWindowBesideClicksInItsTime) {
  engine.queues().setEventQueue(HAKMAR_EVENT_DWELL, 1);
  // With the movement lock off, the dwell point follows the mean of its samples to the end.
  engine.setMovementLock(false);  // the point follows the mean to the end
  // The two windows meet between x 402 and 403.
  desktop->windows = {{{100, 100, 402, 699}, 11}, {{403, 100, 899, 699}, 22}};
  look({900, 900}, 500.0);
  takeEvents();
  desktop->takeLog();
  const double began = t;
  // 300 ms at 400 is followed by samples at 406. As the 406 samples pile up, the mean moves across
  // the 402/403 seam without any window changing.
  look({400, 300}, 300.0);
  for (; t < began + 3000.0 && desktop->takeLog().empty(); t += kFrameMs) {
    engine.onGazeSample({t, {406, 300}, true, true, true});
  }
  // The loop checks the log only after t has already advanced past the sample that clicked, so
  // that sample's time is t - kFrameMs.
  EXPECT_NEAR(t - kFrameMs - began, 1500.0, 2 * kFrameMs) << "the click came late or not at all";
  int starts = 0;
  for (const HakmarEventRecord& e : gestureEvents()) {
    if (e.event == HAKMAR_EVENT_DWELL && e.progress == kHakmarProgressNone) ++starts;
  }
  EXPECT_EQ(starts, 1) << "the dwell began again";
}

// A toolbar sliding in from beyond the edge reaches where a gaze rests beyond it: nothing is
// clicked there, so nothing changed for the dwell.
TEST_F(EngineTest, AWindowReachingBeyondTheScreensEdgeLeavesADwellThereAsItWas) {
  engine.queues().setEventQueue(HAKMAR_EVENT_DWELL, 1);
  engine.setGazeBoundary({-200, -200, 1479, 1223});
  // The dwell beyond the left edge starts during these 300 ms; its start is then drained, so only
  // a second start could be counted below.
  look({-60, 400}, 300.0);
  takeEvents();
  // The window spans x -130..0 and so reaches over the gaze point at -60.
  desktop->windows = {{{-130, 300, 0, 700}, 22}};
  look({-60, 400}, 3000.0);
  int starts = 0;
  for (const HakmarEventRecord& e : gestureEvents()) {
    if (e.event == HAKMAR_EVENT_DWELL && e.progress == kHakmarProgressNone) ++starts;
  }
  EXPECT_EQ(starts, 0) << "the dwell beyond the edge began again";
}

// The gaze rests on 640,512 inside program. During the last 300 ms of the closure, popUp comes
// over that point (550..749 by 450..549).
TEST_F(EngineTest, ABlinkClicksNothingWhenAnotherWindowCameUnderItWhileTheEyesWereClosed) {
  engine.queues().setEventQueue(HAKMAR_EVENT_BLINK, 1);
  const FakeDesktop::TopLevel program{{100, 100, 899, 699}, 11};
  const FakeDesktop::TopLevel popUp{{550, 450, 749, 549}, 22};
  desktop->windows = {program};
  look({640, 512}, 1100.0);
  takeEvents();
  for (double end = t + 500.0; t < end; t += kFrameMs) {
    // The pop-up appears only in the final 300 ms of the 500 ms closure, so the eyes never saw it
    // before they reopened.
    if (end - t < 300.0) desktop->windows = {popUp, program};
    engine.onGazeSample({t, {}, false, false, false});
  }
  engine.onGazeSample({t, {640, 512}, true, true, true});
  t += kFrameMs;
  EXPECT_TRUE(desktop->takeLog().empty()) << "the blink clicked the window that came";
  const auto events = gestureEvents();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().event, HAKMAR_EVENT_BLINK);
  EXPECT_EQ(events.back().progress, kHakmarProgressEnded);
  // The blink is reported as ended without an action, and nothing is clicked.
  EXPECT_EQ(events.back().action, HAKMAR_NO_ACTION);

  // The next blink, with the window seen, clicks it.
  look({640, 512}, 1100.0);
  blink(500.0, {640, 512});
  EXPECT_EQ(desktop->takeLog(), (Log{"press 1", "release 1"}));
}

// Closures of 150 ms are ignored, 500 ms clicks through queue 1, 1500 ms is a long blink
// performing queue 2's double left click (two press/release pairs), and 2500 ms is cancelled.
TEST_F(EngineTest, TheBlinkLengthChoosesClickLongBlinkOrNothing) {
  engine.queues().setEventQueue(HAKMAR_EVENT_BLINK, 1);
  engine.queues().setEventQueue(HAKMAR_EVENT_LONG_BLINK, 2);
  struct Case {
    double closedMs;
    Log performed;
    Hakmar_Event reportedAs;
  };
  const Case cases[] = {
      {150.0, {}, HAKMAR_EVENT_BLINK},                        // involuntary
      {500.0, {"press 1", "release 1"}, HAKMAR_EVENT_BLINK},  // blink click
      {1500.0, {"press 1", "release 1", "press 1", "release 1"}, HAKMAR_EVENT_LONG_BLINK},
      {2500.0, {}, HAKMAR_EVENT_BLINK},  // cancelled
  };
  for (const Case& c : cases) {
    look({640, 512}, 1100.0);  // a second of good tracking before each blink
    takeEvents();
    desktop->takeLog();
    // The eyes reopen at 900,900, but the check below expects x 640, the point from before the
    // closure.
    blink(c.closedMs, {900, 900});
    EXPECT_EQ(desktop->takeLog(), c.performed) << c.closedMs << " ms";
    std::vector<HakmarEventRecord> events;
    for (const HakmarEventRecord& e : gestureEvents()) {
      // Gaze-lost reports are left out so that the last event kept belongs to the blink.
      if (e.event != HAKMAR_EVENT_GAZE_LOST) events.push_back(e);
    }
    ASSERT_FALSE(events.empty()) << c.closedMs << " ms";
    // The click lands where the gaze was before the eyes closed.
    EXPECT_EQ(events.back().x, 640) << c.closedMs << " ms";
    EXPECT_EQ(events.back().event, c.reportedAs) << c.closedMs << " ms";
    if (c.performed.empty()) {
      EXPECT_EQ(events.back().progress, kHakmarProgressEnded) << c.closedMs << " ms";
      EXPECT_EQ(events.back().action, HAKMAR_NO_ACTION) << c.closedMs << " ms";
    }
  }
}

// 1500 ms counts as a long blink, so with no queue routed for long blinks it performs nothing, not
// even queue 1's click.
TEST_F(EngineTest, ALongBlinkWithoutALongBlinkQueueIsCancelled) {
  engine.queues().setEventQueue(HAKMAR_EVENT_BLINK, 1);
  look({640, 512}, 1100.0);
  blink(1500.0, {640, 512});
  EXPECT_TRUE(desktop->takeLog().empty());
}

TEST_F(EngineTest, BlinksNeedGoodTracking) {
  engine.queues().setEventQueue(HAKMAR_EVENT_BLINK, 1);
  // The requirement is set above the frame rate the fixture delivers, so the blink is ignored.
  engine.settings().setValue("blink_required_fps", 50.0);  // more than the 30 frames delivered
  look({640, 512}, 1100.0);
  blink(500.0, {640, 512});
  EXPECT_TRUE(desktop->takeLog().empty());
}

TEST_F(EngineTest, BlinkSoundsPlayAsTheBlinkPassesTheirThresholds) {
  // The sink records each play as "event@threshold"; the blink event prints as 12.
  struct Played : SoundSink {
    void play(const LoadedSound&, int event, double threshold) override {
      log->push_back(std::to_string(event) + "@" + std::to_string(int(threshold)));
    }
    Log* log;
  };
  Log played;
  auto sink = std::make_unique<Played>();
  sink->log = &played;
  engine.sounds().setSink(std::move(sink));
  // Any WAVE file will do; the test writes the smallest one, in a folder of its own that goes
  // with the test (a shared name in the temporary folder would meet another run's file).
  std::string folder = ::testing::TempDir() + "/hakmar_engine_test.XXXXXX";
  // mkdtemp replaces the XXXXXX in the string's own buffer, leaving folder naming the created
  // directory.
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  // Its destructor removes the folder even when a later ASSERT leaves the test early.
  const struct RemovedAtEnd {
    std::string path;
    ~RemovedAtEnd() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } removedAtEnd{folder};
  const std::string wav = folder + "/hakmar_engine_test.wav";
  {
    std::FILE* f = std::fopen(wav.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Only the 12-byte RIFF/WAVE header is written, and set accepts it.
    std::fwrite("RIFF\x04\0\0\0WAVE", 1, 12, f);
    std::fclose(f);
  }
  for (double threshold : {100.0, 200.0, 300.0}) {
    ASSERT_EQ(engine.sounds().set(HAKMAR_EVENT_BLINK, threshold, wav), HAKMAR_OK);
  }
  // The sound at threshold 300 stays loaded but is switched off.
  engine.sounds().setEnabled(HAKMAR_EVENT_BLINK, 300.0, false);
  // The failed load leaves the sound already set at 100 in place; it still plays below.
  EXPECT_EQ(engine.sounds().set(HAKMAR_EVENT_BLINK, 100.0, wav + ".missing"),
            HAKMAR_SOUND_NOT_LOADED);
  // A FIFO nobody writes is refused at once, not waited on.
  const std::string fifo = wav + ".fifo";
  std::remove(fifo.c_str());
  platform::testing::MakeHostilePath(platform::testing::HostileKind::Fifo, fifo, 0);
  int set = HAKMAR_OK;
  // ReturnsWithin fails the test if set blocks for five seconds on the FIFO.
  ASSERT_TRUE(platform::testing::ReturnsWithin(
      [&] { set = engine.sounds().set(HAKMAR_EVENT_BLINK, 100.0, fifo); }, std::chrono::seconds(5),
      "loading a sound that is a FIFO"));
  EXPECT_EQ(set, HAKMAR_SOUND_NOT_LOADED);
  std::remove(fifo.c_str());
  engine.queues().setEventQueue(HAKMAR_EVENT_BLINK, 1);

  look({640, 512}, 1100.0);
  blink(1500.0, {640, 512});
  // 1500 ms passes thresholds 100 and 200, but not 300.
  EXPECT_EQ(played, (Log{"12@100", "12@200"}));
  played.clear();
  look({640, 512}, 1100.0);
  blink(2500.0, {640, 512});
  // 2500 ms also passes 300, but that sound is disabled, so the log is the same.
  EXPECT_EQ(played, (Log{"12@100", "12@200"}));  // 300 is disabled
}

TEST_F(EngineTest, PausedEyeClicksStillMoveTheCursor) {
  engine.queues().setEventQueue(HAKMAR_EVENT_DWELL, 1);
  engine.queues().setEventQueue(HAKMAR_EVENT_BLINK, 1);
  // Pausing part 1 of the eye stops its dwell and blink clicks and their events; the cursor still
  // follows the gaze.
  engine.gate().setPaused(HAKMAR_SOURCE_EYE, 1, true);
  look({300, 200}, 2000.0);
  blink(500.0, {300, 200});
  EXPECT_EQ(desktop->takeLog(true), (Log{"move 300 200"}));
  EXPECT_TRUE(gestureEvents().empty());

  engine.gate().setPaused(HAKMAR_SOURCE_EYE, 1, false);
  // With part 2 paused instead, the dwell clicks again.
  engine.gate().setPaused(HAKMAR_SOURCE_EYE, 2, true);
  look({600, 200}, 2000.0);
  EXPECT_EQ(desktop->takeLog(true), (Log{"move 600 200", "press 1", "release 1"}));
}

TEST_F(EngineTest, PausingAllEyeInputStillReportsWhereTheGazeIs) {
  engine.queues().setEventQueue(HAKMAR_EVENT_DWELL, 1);
  // Part 0 stops even the cursor, yet move events still report the gaze at 300,200.
  engine.gate().setPaused(HAKMAR_SOURCE_EYE, 0, true);
  look({300, 200}, 2000.0);
  EXPECT_TRUE(desktop->takeLog(true).empty());
  const auto events = takeEvents();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().event, HAKMAR_EVENT_MOVE);
  EXPECT_EQ(events.back().x, 300);
  EXPECT_EQ(events.back().source, HAKMAR_SOURCE_EYE);
}

// The front end pauses the eye while it turns the wheel itself (a scroll button): the gaze, far
// from where the wheel was started, must not turn it too.
TEST_F(EngineTest, TheGazeTurnsTheWheelStartedAtAPointOnlyWhileEyeMovementRuns) {
  ASSERT_EQ(engine.doMouseMove(640, 512), HAKMAR_OK);
  // The wheel is started with the cursor at 640,512; a gaze above that point would turn it upward.
  ASSERT_EQ(engine.doAction(DO_V_WHEEL_SCROLL_START), HAKMAR_OK);
  desktop->takeLog(true);
  // Pausing part 0 or part 2 of the eye must keep the gaze from turning the wheel.
  for (const int what : {0, 2}) {
    engine.gate().setPaused(HAKMAR_SOURCE_EYE, what, true);
    look({640, 100}, 1000.0);
    EXPECT_TRUE(desktop->takeLog(true).empty())
        << "eye paused (" << what << ") yet the wheel turned";
    engine.gate().setPaused(HAKMAR_SOURCE_EYE, what, false);
  }
  look({640, 100}, 1000.0);
  const Log turned = desktop->takeLog();
  EXPECT_FALSE(turned.empty()) << "the running eye's gaze above the start turned nothing";
  // Every turn is one upward vertical notch.
  for (const std::string& entry : turned) EXPECT_EQ(entry, "wheel v 1");
}

TEST_F(EngineTest, RealMouseMovementStallsEyeControlUnlessItStaysNearTheCursor) {
  engine.setMouseHook(true, false);
  engine.queues().setEventQueue(HAKMAR_EVENT_DWELL, 1);
  // The stall time is set to 3 s.
  engine.settings().setValue("mouse_movement_stall_time", 3.0);
  look({300, 200}, 100.0);
  desktop->takeLog(true);

  // 310,210 lies about 14 pixels from the gaze cursor at 300,200, inside the ignore distance, so
  // eye events keep coming.
  engine.onPointerMoved({310, 210}, t);  // within the 20-pixel ignore distance
  look({300, 200}, 100.0);
  EXPECT_TRUE(takeEvents().size() > 0);

  // A far move is reported with the mouse as source, and it stalls the eye for 3 s.
  engine.onPointerMoved({800, 800}, t);
  const auto reported = takeEvents();
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.back().source, HAKMAR_SOURCE_MOUSE);
  look({500, 500}, 2900.0);  // stalled: no movement, no dwell
  EXPECT_TRUE(desktop->takeLog(true).empty());
  // The stall ends 3000 ms after the move, and one dwell of about 1500 ms then clicks. The total
  // of 2900 + 1700 = 4600 ms covers 3000 + 1500.
  look({500, 500}, 1700.0);
  EXPECT_EQ(desktop->cursor(), (PointPix{500, 500}));
  EXPECT_EQ(desktop->takeLog(), (Log{"press 1", "release 1"}));
}

TEST_F(EngineTest, APseudoMouseHookReportsButNeverStalls) {
  // The second flag makes the hook a pseudo one: its movement and clicks are reported, but the
  // dwell still clicks within 1600 ms.
  engine.setMouseHook(true, true);
  engine.queues().setEventQueue(HAKMAR_EVENT_DWELL, 1);
  engine.onPointerMoved({800, 800}, t);
  engine.onButton(1, true, {800, 800}, t);
  engine.onButton(1, false, {800, 800}, t);
  look({500, 500}, 1600.0);
  EXPECT_EQ(desktop->takeLog(), (Log{"press 1", "release 1"}));
}

TEST_F(EngineTest, RealMouseClicksAreReportedAtTheirRelease) {
  engine.setMouseHook(true, false);
  struct Case {
    int button;
    Hakmar_Action action;
  };
  // Button 8 maps to DO_X1_CLICK. Button 4 is a wheel button and is never reported.
  for (const Case& c : {Case{1, DO_LEFT_CLICK}, Case{2, DO_MIDDLE_CLICK}, Case{3, DO_RIGHT_CLICK},
                        Case{8, DO_X1_CLICK}, Case{4, HAKMAR_NO_ACTION}}) {
    // A press reports nothing; the click event comes whole at the release, already ended.
    engine.onButton(c.button, true, {10, 20}, t);
    EXPECT_TRUE(takeEvents().empty()) << c.button;
    engine.onButton(c.button, false, {10, 20}, t);
    const auto events = takeEvents();
    if (c.action == HAKMAR_NO_ACTION) {
      EXPECT_TRUE(events.empty()) << "wheel button " << c.button;
      continue;
    }
    ASSERT_EQ(events.size(), 1u) << c.button;
    EXPECT_EQ(events[0].event, HAKMAR_EVENT_MOUSE_CLICK);
    EXPECT_EQ(events[0].action, c.action);
    EXPECT_EQ(events[0].progress, kHakmarProgressEnded);
    EXPECT_EQ(events[0].source, HAKMAR_SOURCE_MOUSE);
  }
  EXPECT_TRUE(desktop->takeLog(true).empty());  // real clicks are never replaced
}

TEST_F(EngineTest, AClickKeyArmsOnPressAndClicksOnRelease) {
  engine.setKeyboardHook(true);
  // Key 0x20 is routed to queue 1, whose front one-shot is a right click.
  engine.queues().setVKeyQueue(0x20, 1);
  engine.queues().enqueue(1, DO_RIGHT_CLICK);
  desktop->moveCursor({250, 260});
  desktop->takeLog(true);

  engine.onKey(0x20, true, t);
  // The auto-repeated press adds no second event.
  engine.onKey(0x20, true, t + 30);  // auto-repeat
  auto events = takeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event, HAKMAR_EVENT_KEY_DOWN);
  EXPECT_EQ(events[0].progress, kHakmarProgressNone);
  EXPECT_EQ(events[0].action, DO_RIGHT_CLICK);
  EXPECT_EQ(events[0].vk, 0x20u);

  // While the key is down the gaze does not move the cursor.
  look({700, 700}, 300.0);
  EXPECT_TRUE(desktop->takeLog(true).empty());
  takeEvents();

  engine.onKey(0x20, false, t);
  // The click lands at the cursor's own 250,260, not at the gaze 700,700.
  EXPECT_EQ(desktop->takeLog(), (Log{"press 3", "release 3"}));
  events = takeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event, HAKMAR_EVENT_KEY_UP);
  EXPECT_EQ(events[0].progress, kHakmarProgressEnded);
  EXPECT_EQ(events[0].action, DO_RIGHT_CLICK);
  EXPECT_EQ(events[0].x, 250);

  // With key clicks paused the key is an ordinary key again.
  engine.gate().setPaused(HAKMAR_SOURCE_KEYBOARD, 1, true);
  engine.onKey(0x20, true, t);
  engine.onKey(0x20, false, t);
  EXPECT_TRUE(desktop->takeLog().empty());
  events = takeEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].action, HAKMAR_NO_ACTION);
}

TEST_F(EngineTest, AClickKeyReleasedAfterClicksWerePausedFreesTheCursorWithoutClicking) {
  engine.setKeyboardHook(true);
  engine.queues().setVKeyQueue(0x20, 1);
  engine.onKey(0x20, true, t);
  engine.gate().setPaused(HAKMAR_SOURCE_KEYBOARD, 1, true);
  // The pause comes between press and release, so the release clicks nothing.
  engine.onKey(0x20, false, t);
  EXPECT_TRUE(desktop->takeLog().empty());
  // The jump of 2100 ms must clear any stall, so the gaze moves the cursor again.
  t += 2100.0;  // past the stall of an ordinary key
  look({640, 100}, 100.0);
  EXPECT_EQ(desktop->cursor(), (PointPix{640, 100}));
}

TEST_F(EngineTest, OrdinaryKeysAreReportedAndAnsweredByNextKeyPress) {
  engine.setKeyboardHook(true);
  engine.onKey(65, true, t);
  engine.onKey(65, false, t);
  const auto events = takeEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].event, HAKMAR_EVENT_KEY_DOWN);
  EXPECT_EQ(events[1].event, HAKMAR_EVENT_KEY_UP);
  EXPECT_EQ(events[1].progress, kHakmarProgressEnded);
  EXPECT_EQ(events[1].action, HAKMAR_NO_ACTION);

  VKeyCode key = 0;
  // A 10 ms wait with no key pressed returns HAKMAR_NOTHING_NEW.
  EXPECT_EQ(engine.nextKeyPress(key, 10), HAKMAR_NOTHING_NEW);
  const pid_t asker = gettid();
  // The helper thread presses only once the asking thread sits in a futex wait, so the press meets
  // a nextKeyPress already waiting rather than one still starting.
  std::thread presser([&] {
    EXPECT_TRUE(platform::testing::waitUntilInFutexWait(getpid(), asker, std::chrono::seconds(20)))
        << "waited 20 s for the ask to wait for a key";
    engine.onKey(66, true, t);
  });
  EXPECT_EQ(engine.nextKeyPress(key, 30000), HAKMAR_OK);
  presser.join();
  EXPECT_EQ(key, 66u);
}

TEST_F(EngineTest, HotKeysAreReportedOnlyWhilePollingAndNotRightAfterOwnKeys) {
  // Before polling is on, hot keys are dropped.
  engine.onHotKey(83, HAKMAR_FLAG_CTRL | HAKMAR_FLAG_ALT, t);
  EXPECT_TRUE(takeEvents().empty());
  engine.setHotKeyPolling(true);
  engine.onHotKey(83, HAKMAR_FLAG_CTRL | HAKMAR_FLAG_ALT, platform::nowMs());
  auto events = takeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event, HAKMAR_EVENT_HOT_KEY);
  EXPECT_EQ(events[0].vk, 83u);
  // The flags come back as CTRL | ALT, which equals 3.
  EXPECT_EQ(events[0].flags, 3);

  // The engine typing the same combination itself hides the hot key that follows at once.
  ASSERT_EQ(engine.doKey(83, false), HAKMAR_OK);  // a key-stroke macro types the combination
  engine.onHotKey(83, HAKMAR_FLAG_CTRL | HAKMAR_FLAG_ALT, platform::nowMs());
  EXPECT_TRUE(takeEvents().empty());
}

TEST_F(EngineTest, ZoomedClicksLandInTheOriginRectangle) {
  engine.queues().setEventQueue(HAKMAR_EVENT_DWELL, 1);
  // A 100 x 100 origin shown magnified four times at 600, 400.
  engine.startZoom({100, 100, 199, 199}, {600, 400, 999, 799}, 0);
  look({800, 600}, 1600.0);
  EXPECT_EQ(desktop->cursor(), (PointPix{150, 150}));
  EXPECT_EQ(desktop->takeLog(), (Log{"press 1", "release 1"}));
  // The event still names the gaze point in the magnified picture.
  EXPECT_EQ(withAction(gestureEvents()).back().x, 800);

  // After endZoom the gaze maps straight onto the screen again.
  engine.endZoom();
  look({300, 900}, 1600.0);
  EXPECT_EQ(desktop->cursor(), (PointPix{300, 900}));
}

TEST_F(EngineTest, BoundaryHoldsTheGazeAndTrimmingHoldsTheClicks) {
  engine.queues().setEventQueue(HAKMAR_EVENT_DWELL, 1);
  engine.setGazeBoundary({100, 100, 1099, 899});
  look({5, 950}, 1600.0);
  // 5,950 is held at the boundary's nearest point, 100,899.
  EXPECT_EQ(desktop->cursor(), (PointPix{100, 899}));
  desktop->takeLog();

  engine.setGazeBoundary({});
  // The empty boundary turns clamping off, so the cursor reaches 10,10. The click is moved to the
  // trimmed corner 50,50 first.
  engine.setClickTrimming({50, 50, 1229, 973});  // 50 pixels off every edge
  look({10, 10}, 1600.0);
  const Log log = desktop->takeLog(true);
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(Log(log.begin(), log.begin() + 4),
            (Log{"move 10 10", "move 50 50", "press 1", "release 1"}));
}

TEST_F(EngineTest, NoDwellClicksOnProgramsThatOptedOut) {
  engine.queues().setEventQueue(HAKMAR_EVENT_DWELL, 1);
  desktop->exeWindow = {0, 0, 499, 499};
  desktop->exeName = "The Grid 2";
  // The opt-out matches the program's name despite the different case and the added ".exe".
  engine.setExeDwell("the grid 2.EXE", false);
  look({200, 200}, 2000.0);
  EXPECT_TRUE(desktop->takeLog().empty());
  look({700, 700}, 1600.0);
  EXPECT_EQ(desktop->takeLog(), (Log{"press 1", "release 1"}));
  engine.setExeDwell("The Grid 2.exe", true);
  look({200, 200}, 1600.0);
  EXPECT_EQ(desktop->takeLog(), (Log{"press 1", "release 1"}));
}

// One hundred eyeless frames pass the cancel time. A single gaze-lost event names the last point,
// 640, and move events resume once the gaze returns.
TEST_F(EngineTest, LostGazeIsReportedOnceAfterTheCancelTime) {
  look({640, 512}, 500.0);
  takeEvents();
  for (int i = 0; i < 100; ++i, t += kFrameMs) {
    engine.onGazeSample({t, {}, false, false, false});
  }
  auto events = takeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event, HAKMAR_EVENT_GAZE_LOST);
  EXPECT_EQ(events[0].x, 640);
  look({100, 100}, 100.0);
  events = takeEvents();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().event, HAKMAR_EVENT_MOVE);
}

// One notch is 120. The 60 is kept until 300 brings it to 360, three notches; -240 turns two
// notches horizontally.
TEST_F(EngineTest, WheelDeltasAreSentInWholeNotchesAndTheRestIsKept) {
  EXPECT_EQ(engine.doScroll(false, 60.0), HAKMAR_OK);
  EXPECT_TRUE(desktop->takeLog().empty());
  EXPECT_EQ(engine.doScroll(false, 300.0), HAKMAR_OK);  // 360 in all
  EXPECT_EQ(engine.doScroll(true, -240.0), HAKMAR_OK);
  EXPECT_EQ(desktop->takeLog(), (Log{"wheel v 3", "wheel h -2"}));
}

// Deltas above 120 * 1000 are refused, while exactly 120000 turns 1000 notches. Moves at
// 2147483648 and -32768 are refused as well.
TEST_F(EngineTest, MovesAndWheelTurnsBeyondTheirRangeAreRefusedAndPerformNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const double delta : {nan, inf, -inf, 1e300, -1e300, 120.0 * 1000 + 1, 3e9}) {
    EXPECT_EQ(engine.doScroll(false, delta), HAKMAR_INVALID_ARGUMENT) << delta;
    EXPECT_EQ(engine.doScroll(true, delta), HAKMAR_INVALID_ARGUMENT) << delta;
  }
  struct Move {
    double x, y;
  };
  for (const Move m : {Move{nan, 0}, Move{0, inf}, Move{1e300, 0}, Move{0, -1e300},
                       Move{2147483648.0, 0}, Move{-32768, 0}}) {
    EXPECT_EQ(engine.doMouseMove(m.x, m.y), HAKMAR_INVALID_ARGUMENT) << m.x << "," << m.y;
  }
  EXPECT_TRUE(desktop->takeLog().empty()) << "nothing was turned or moved";
  // The kept fraction of a notch is untouched by the refusals: 60 + 60 make one notch.
  EXPECT_EQ(engine.doScroll(false, 60.0), HAKMAR_OK);
  EXPECT_EQ(engine.doScroll(false, 1e300), HAKMAR_INVALID_ARGUMENT);
  EXPECT_EQ(engine.doScroll(false, 60.0), HAKMAR_OK);
  EXPECT_EQ(engine.doScroll(false, 120.0 * 1000), HAKMAR_OK);
  EXPECT_EQ(desktop->takeLog(), (Log{"wheel v 1", "wheel v 1000"}));
}

TEST_F(EngineTest, AGazeFarBeyondAnyScreenNeverOverflowsAPixel) {
  // With an empty output rect, nothing holds the cursor, so only the engine keeps points in range.
  engine.setOutputRect({});  // no screen to hold the cursor on
  for (const PointF far : {PointF{1e300, -1e300}, PointF{3e9, 0}, PointF{-3e9, 5}}) {
    look(far, 50.0);
  }
  // Every reported coordinate must fit in ±32767, even for gazes at 1e300 or 3e9.
  for (const HakmarEventRecord& e : takeEvents()) {
    EXPECT_LE(std::abs(e.x), 32767);
    EXPECT_LE(std::abs(e.y), 32767);
  }
}

// Without a desktop, the dwell is still detected and reported with its action; doAction and
// doMouseMove return HAKMAR_NOT_INITIALIZED.
TEST(EngineWithoutDesktop, DetectsAndReportsGesturesButPerformsNothing) {
  Engine engine;
  engine.queues().setDefault(1, DO_LEFT_CLICK);
  engine.queues().setEventQueue(HAKMAR_EVENT_DWELL, 1);
  for (double t = 0; t < 1600.0; t += kFrameMs) {
    engine.onGazeSample({t, {400, 300}, true, true, true});
  }
  HakmarEventRecord record;
  HakmarEventRecord last{};
  while (engine.events().pop(record, std::chrono::milliseconds(0))) {
    if (record.action != HAKMAR_NO_ACTION) last = record;
  }
  EXPECT_EQ(last.action, DO_LEFT_CLICK);
  EXPECT_EQ(engine.doAction(DO_LEFT_CLICK), HAKMAR_NOT_INITIALIZED);
  EXPECT_EQ(engine.doMouseMove(1, 1), HAKMAR_NOT_INITIALIZED);
}

}  // namespace
}  // namespace hakmar

namespace hakmar {
namespace {

// The front end's hook thread reads events while its user-interface thread fills the queues,
// pauses and changes settings, the gaze thread feeds samples and the X input thread feeds keys.
// Run under ThreadSanitizer this finds unguarded state.
TEST(EngineThreads, CallersOnEveryThreadAtOnce) {
  Engine engine;
  auto desktop = std::make_shared<FakeDesktop>();
  engine.setDesktop(desktop);
  engine.setOutputRect({0, 0, 1279, 1023});
  engine.setKeyboardHook(true);
  engine.setMouseHook(true, false);
  engine.queues().setEventQueue(HAKMAR_EVENT_DWELL, 1);
  engine.queues().setEventQueue(HAKMAR_EVENT_BLINK, 1);
  engine.queues().setVKeyQueue(0x20, 1);
  std::atomic<bool> stop{false};
  std::atomic<int> eventsRead{0};

  std::thread gaze([&] {
    double t = 0.0;
    for (int i = 0; !stop; ++i, t += kFrameMs) {
      // Frames 81 to 89 of every 90 have the eyes closed, so nine-frame blinks recur.
      const bool closed = i % 90 > 80;
      // The gaze steps between x 400, 600 and 800 every 120 frames, so dwells complete and
      // restart.
      engine.onGazeSample({t, {400.0 + (i / 120) % 3 * 200, 300.0}, !closed, !closed, !closed});
    }
  });
  std::thread reader([&] {
    HakmarEventRecord record;
    while (!stop) {
      if (engine.events().pop(record, std::chrono::milliseconds(15))) ++eventsRead;
    }
  });
  std::thread hands([&] {
    for (int i = 0; !stop; ++i) {
      // Key 0x20 alternates press and release; each pointer move is a real one, because the mouse
      // hook is not a pseudo hook.
      engine.onKey(0x20, i % 2 == 0, platform::nowMs());
      engine.onPointerMoved({i % 1280, 500}, platform::nowMs());
    }
  });
  // At least 2000 rounds, and on until the reader has seen events: on a fast machine the rounds
  // can end before the gaze thread has produced any.
  const double deadlineMs = platform::nowMs() + 10000.0;
  // The loop runs at least 2000 rounds and keeps going until the reader has seen an event or 10 s
  // have passed.
  for (int i = 0; i < 2000 || (eventsRead == 0 && platform::nowMs() < deadlineMs); ++i) {
    engine.queues().enqueue(1, DO_RIGHT_CLICK);
    engine.queues().setDefault(1, i % 2 ? DO_LEFT_CLICK : DO_NOTHING);
    Hakmar_Action action;
    engine.queues().peek(1, action);
    engine.queues().flush(1);
    engine.gate().setPaused(HAKMAR_SOURCE_EYE, i % 3, i % 2 == 0);
    engine.settings().setValue("eye_dwell_time", 0.1 + (i % 10) * 0.1);
    engine.setMovementLock(i % 2 == 0);
    engine.doScroll(false, 60.0);
    // A zoom starts every 100 rounds and ends 50 rounds later.
    if (i % 100 == 0) engine.startZoom({0, 0, 99, 99}, {100, 100, 499, 499}, 0);
    if (i % 100 == 50) engine.endZoom();
  }
  stop = true;
  gaze.join();
  reader.join();
  hands.join();
  EXPECT_GT(eventsRead.load(), 0);
}

}  // namespace
}  // namespace hakmar
