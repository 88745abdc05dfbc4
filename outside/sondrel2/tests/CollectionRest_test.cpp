// Where a calibration target's data come from: the eyes' latest rest (EyeRest), and the
// collection of a target around it (Calibration), fed frames by hand at 60 a second. A user who
// looks at the target in time is collected as before, for the planned time; one who comes late is
// measured where they ended up, not at the previous target; one who never rests or is never seen
// still ends the collection, with a failure, in bounded time.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Calibration.h"
#include "EyeRest.h"

namespace sondrel2 {
namespace {

constexpr double kRestFrameMs = 1000.0 / 60.0;
constexpr double kRestRadiusUnits = 0.06;
constexpr int kFramesToMoveOn = 3;
// Eye vectors of two targets a screen's third apart, and the measurement noise of the simulated
// device (about 0.01 per frame), as a fixed pattern.
const Vec2 kPrevious{0.45, -0.35};
const Vec2 kTarget{0.15, -0.35};
constexpr double kMeasurementNoise[] = {0.012, -0.008, 0.004, -0.015, 0.009, -0.003, 0.014, -0.011};

Vec2 noisy(Vec2 at, int frame) {
  return {at.x + kMeasurementNoise[frame % 8], at.y + kMeasurementNoise[(frame + 3) % 8]};
}

// One frame's eye: where it looks, or not found.
using Look = std::function<std::optional<Vec2>(int frame)>;

TEST(SondrelEyeRest, TheRestIsTheLatestPlaceTheEyesStayedAt) {
  struct Case {
    const char* what;
    int frames;
    Look look;
    int expectedStartFrame;  // -1: no rest
    int expectedMoves;
    int expectedFramesInRest;
  };
  const auto at = [](Vec2 place) { return Look([place](int f) { return noisy(place, f); }); };
  const Case cases[] = {
      {"a steady look rests from its first frame", 60, at(kTarget), 0, 0, 60},
      {"two bad frames in a row end no rest", 60,
       [](int f) { return f == 20 || f == 21 ? kPrevious : noisy(kTarget, f); }, 0, 0, 58},
      {"a look that moves on rests anew where it went, the frames before dropped", 60,
       [](int f) { return noisy(f < 25 ? kPrevious : kTarget, f); }, 27, 1, 33},
      {"a blink ends no rest", 60,
       [](int f) { return f >= 20 && f < 30 ? std::nullopt : std::optional(noisy(kTarget, f)); }, 0,
       0, 60},
      {"no rest before an eye is seen", 60,
       [](int f) { return f < 10 ? std::nullopt : std::optional(noisy(kTarget, f)); }, 10, 0, 50},
      {"never seen, never at rest", 60, [](int) { return std::optional<Vec2>(); }, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EyeRest rest(kRestRadiusUnits, kFramesToMoveOn);
    for (int f = 0; f < c.frames; ++f) {
      const std::optional<Vec2> eye = c.look(f);
      // The right eye looks where the left one does, a little aside.
      const std::optional<Vec2> right =
          eye ? std::optional(Vec2{eye->x - 0.05, eye->y}) : std::nullopt;
      rest.add(f * kRestFrameMs, eye, right);
    }
    ASSERT_EQ(rest.resting(), c.expectedStartFrame >= 0);
    if (c.expectedStartFrame >= 0) {
      EXPECT_NEAR(rest.sinceMs(), c.expectedStartFrame * kRestFrameMs, 1e-6);
    }
    EXPECT_EQ(rest.moves(), c.expectedMoves);
    EXPECT_EQ(rest.frames(), c.expectedFramesInRest);
  }
}

EyeMeasurement eyeAt(std::optional<Vec2> vector) {
  EyeMeasurement eye;
  if (!vector) return eye;
  eye.status = Sondrel_EYE_TRACKED;
  eye.glint1 = {100, 100};
  eye.glint2 = {110, 100};
  // eyeVector() = (pupil - glint midpoint) / glint distance
  eye.pupil = {105 + vector->x * 10, 100 + vector->y * 10};
  return eye;
}

TEST(SondrelCollection, TargetDataComeFromWhereTheEyesRestAndTheCollectionEndsInBoundedTime) {
  constexpr int kDurationMs = 1300;
  constexpr double kPlannedEndMs = kDurationMs;
  // How long the collection may take to see the eyes come to rest: a few frames.
  constexpr double kNoticeMs = 6 * kRestFrameMs;
  struct Case {
    const char* what;
    Look look;
    // The collection ends within (earliest, latest].
    double earliestEndMs;
    double latestEndMs;
    int expectedStatus;
    std::optional<Vec2> expectedVector;
  };
  const double lateArrivalMs = 900;
  const Case cases[] = {
      {"a user at the target in time is collected for the planned time",
       [](int f) { return noisy(kTarget, f); }, kPlannedEndMs - 2 * kRestFrameMs, kPlannedEndMs,
       Sondrel_TARGET_DONE, kTarget},
      // Collected from the arrival, for most of the planned time (a settling of at most a third
      // of it), and never beyond the longest wait for a rest.
      {"a user who comes late is measured at the target, for as long, from arrival",
       [&](int f) { return noisy(f * kRestFrameMs < lateArrivalMs ? kPrevious : kTarget, f); },
       lateArrivalMs + 2.0 * kDurationMs / 3.0, lateArrivalMs + kDurationMs + kNoticeMs,
       Sondrel_TARGET_DONE, kTarget},
      {"a user never seen fails at the planned end", [](int) { return std::optional<Vec2>(); },
       kPlannedEndMs - 2 * kRestFrameMs, kPlannedEndMs, Sondrel_TARGET_NO_EYE, std::nullopt},
      {"a user whose look never rests fails once the wait is over",
       [](int f) { return noisy((f / 9) % 2 == 0 ? kPrevious : kTarget, f); },
       kPlannedEndMs + Calibration::kRestWaitMs - 2 * kRestFrameMs,
       kPlannedEndMs + Calibration::kRestWaitMs, Sondrel_TARGET_NO_EYE, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Calibration calibration;
    ASSERT_EQ(calibration.initialize(0, Sondrel_CALIBRATION_5_TARGETS), Sondrel_ERROR_OK);
    const int targetId = calibration.targets().front().id;
    ASSERT_EQ(calibration.beginCollection(targetId, 0.0, kDurationMs), Sondrel_ERROR_OK);
    double endedMs = -1;
    for (int f = 0; f * kRestFrameMs < kPlannedEndMs + Calibration::kRestWaitMs + 1000; ++f) {
      const std::optional<Vec2> v = c.look(f);
      if (!calibration.onFrame(f * kRestFrameMs, eyeAt(v), eyeAt(v))) {
        endedMs = f * kRestFrameMs;
        break;
      }
    }
    EXPECT_GT(endedMs, c.earliestEndMs);
    EXPECT_LE(endedMs, c.latestEndMs + 1e-6);
    EXPECT_LE(endedMs, kPlannedEndMs + Calibration::kRestWaitMs + 1e-6);
    int status = -1;
    ASSERT_EQ(calibration.status(targetId, &status), Sondrel_ERROR_OK);
    EXPECT_EQ(status, c.expectedStatus);
    if (!c.expectedVector) continue;
    // The other targets get data too, so the run can be fitted and its data read back.
    for (const SondrelCalibrationTarget& other : calibration.targets()) {
      if (other.id == targetId) continue;
      ASSERT_EQ(calibration.beginCollection(other.id, 0.0, kDurationMs), Sondrel_ERROR_OK);
      const Vec2 v{other.xPercent / 200.0, other.yPercent / 200.0};
      for (int f = 0; calibration.onFrame(f * kRestFrameMs, eyeAt(noisy(v, f)), eyeAt(noisy(v, f)));
           ++f) {
      }
    }
    ASSERT_EQ(calibration.finalize(), Sondrel_ERROR_OK);
    const Vec2 got = calibration.fittedData()->targets.front().eye[0].meanEyeVector;
    EXPECT_NEAR(got.x, c.expectedVector->x, 0.01);
    EXPECT_NEAR(got.y, c.expectedVector->y, 0.01);
  }
}

}  // namespace
}  // namespace sondrel2
