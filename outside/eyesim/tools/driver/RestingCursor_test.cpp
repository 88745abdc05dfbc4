// Where the calibration driver takes the cursor to rest: only time while the tracker films
// counts, so a tracker that a busy machine stalls half-way, or before it has moved the cursor at
// all, is waited for instead of measured where it stopped.
#include "RestingCursor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace eyesim::driver {
namespace {

struct Position {
  int x = 0;
  int y = 0;
};

// A tracker over time since the look: where its cursor is and whether its camera films.
struct Timeline {
  const char* name;
  std::function<Position(double ms)> cursor;
  std::function<bool(double ms)> filming;
  Position rests;          // where the cursor must be taken to rest
  double restsNotBeforeMs;  // and not before this
};

struct Outcome {
  std::optional<double> restedAtMs;
  CursorReading rest;
};

// Reads the timeline every 50 ms, as the driver does once the cursor has settled, until the
// cursor rests or 11.5 s have passed; the camera films a frame every 10 ms while it films, its
// count starting just before it wraps.
Outcome Follow(const Timeline& timeline) {
  std::uint32_t frames = 0xFFFFFFF0u;
  RestingCursor rest(CursorReading{0.0, 0, 0, frames});
  Outcome outcome;
  for (double ms = 50.0; ms <= 11'500.0; ms += 50.0) {
    if (timeline.filming(ms)) frames += 5;
    const Position at = timeline.cursor(ms);
    if (rest.add(CursorReading{ms, at.x, at.y, frames})) {
      outcome.restedAtMs = ms;
      break;
    }
  }
  outcome.rest = rest.rest();
  return outcome;
}

TEST(RestingCursorTest, OnlyTimeWhileTheTrackerFilmsCountsTowardsTheRest) {
  const auto always = [](double) { return true; };
  const Timeline timelines[] = {
      {"comes after 400 ms and stays",
       [](double ms) { return ms < 400 ? Position{0, 0} : Position{300, 200}; }, always,
       {300, 200}, 1500},
      {"stalled half-way from 300 ms to 2.5 s, then comes",
       [](double ms) {
         return ms < 300 ? Position{0, 0} : ms < 2500 ? Position{150, 100} : Position{300, 200};
       },
       [](double ms) { return ms < 300 || ms >= 2500; }, {300, 200}, 2500},
      {"stalled before it moved, from 100 ms to 3 s, then comes",
       [](double ms) { return ms < 3100 ? Position{0, 0} : Position{300, 200}; },
       [](double ms) { return ms < 100 || ms >= 3000; }, {300, 200}, 3100},
      {"stalled again and again for 150 ms, shorter than a window, and comes at 700 ms",
       [](double ms) { return ms < 700 ? Position{0, 0} : Position{300, 200}; },
       [](double ms) { return static_cast<int>(ms) % 400 < 250; }, {300, 200}, 1500},
      {"trembles within 4 px around where it came",
       [](double ms) {
         const int step = static_cast<int>(ms / 50) % 3;
         return ms < 400 ? Position{0, 0} : Position{300 + step * 2, 200 - step};
       },
       always, {302, 199}, 1500},
  };
  for (const Timeline& timeline : timelines) {
    SCOPED_TRACE(timeline.name);
    const Outcome outcome = Follow(timeline);
    ASSERT_TRUE(outcome.restedAtMs.has_value()) << "the cursor never came to rest";
    EXPECT_GE(*outcome.restedAtMs, timeline.restsNotBeforeMs);
    EXPECT_EQ(outcome.rest.xPix, timeline.rests.x);
    EXPECT_EQ(outcome.rest.yPix, timeline.rests.y);
  }
}

TEST(RestingCursorTest, ACursorThatNeverStopsMovingNeverRestsAndGivesItsLatestReadings) {
  const Timeline moving{"moves 10 px every 50 ms",
                        [](double ms) { return Position{static_cast<int>(ms / 5), 100}; },
                        [](double) { return true; }, {}, 0};
  const Outcome outcome = Follow(moving);
  EXPECT_FALSE(outcome.restedAtMs.has_value()) << "rested at " << *outcome.restedAtMs << " ms";
  // The median of the last six readings, at 11.25 s to 11.5 s.
  EXPECT_EQ(outcome.rest.xPix, 2280);
  EXPECT_EQ(outcome.rest.yPix, 100);
}

}  // namespace
}  // namespace eyesim::driver
