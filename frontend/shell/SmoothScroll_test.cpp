// Button scrolling: the wheel deltas of one request add up to its whole amount, a second request
// raises the end, the other axis scrolls on its own, no wheel-lines setting divides by 0, and a
// scroll stopped half-way reports its end once and turns the wheel no further.
#include "SmoothScroll.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cmath>
#include <limits>
#include <map>

#include "EventLoopWaits.h"

namespace ravix {
namespace {

// One QCoreApplication serves every test: it is created on first use and never deleted, and argc
// and argv are static because QCoreApplication keeps references to them for its whole life.
QCoreApplication& testApplication() {
  static int argc = 1;
  static char name[] = "Ravix";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* application = new QCoreApplication(argc, argv);
  return *application;
}

// What one SmoothScroll reported.
struct Recording {
  explicit Recording(SmoothScroll& scroll) {
    QObject::connect(&scroll, &SmoothScroll::started,
                     [this](Qt::Orientation axis) { ++started[axis]; });
    QObject::connect(&scroll, &SmoothScroll::wheelTurned, [this](Qt::Orientation axis, qreal d) {
      sum[axis] += d;
      ++deltas[axis];
      // Only the first delta sets the time, measured from the clock started at construction just
      // before the test calls scroll(), so it shows how long the pause held the wheel still.
      if (firstDeltaMs < 0) firstDeltaMs = clock.elapsed();
    });
    QObject::connect(&scroll, &SmoothScroll::axisFinished,
                     [this](Qt::Orientation axis) { ++axisFinished[axis]; });
    QObject::connect(&scroll, &SmoothScroll::finished, [this] { ++finished; });
    clock.start();
  }
  // operator[] on an axis not yet reported inserts 0, so every count and sum starts at zero and an
  // axis that never reported reads as 0.
  std::map<Qt::Orientation, int> started;
  std::map<Qt::Orientation, double> sum;
  std::map<Qt::Orientation, int> deltas;
  std::map<Qt::Orientation, int> axisFinished;
  int finished = 0;
  QElapsedTimer clock;
  qint64 firstDeltaMs = -1;
};

class SmoothScrollTest : public ::testing::Test {
 protected:
  void SetUp() override { testApplication(); }
  bool waitForEnd(const Recording& recording) {
    return processEventsUntil([&] { return recording.finished > 0; }, 15'000);
  }
  // Waits (15 s at most) until the scroll of `axis` has turned the wheel: past its pause, into
  // the animation.
  bool waitForTurning(Recording& recording, Qt::Orientation axis) {
    // deltas[axis] may insert an entry, which is why this takes a non-const Recording, unlike
    // waitForEnd.
    return processEventsUntil([&] { return recording.deltas[axis] > 0; }, 15'000);
  }
};

TEST_F(SmoothScrollTest, TheWheelUnitsOfARequestNeverDivideByZeroLinesNorOverflow) {
  const struct {
    double lines;
    int wheelLines;
    int units;
  } cases[] = {
      {10, 3, 400},
      {-10, 3, -400},
      {2, 3, 80},
      {-2, 3, -80},
      {1, 1, 120},
      {10, 0, 400},
      {10, -4, 400},
      // Numbers no int holds, as a layout's LINES may give them: held at a thousand lines.
      {1e300, 1, SmoothScroll::kMaxWheelUnits},
      {-1e300, 3, -SmoothScroll::kMaxWheelUnits},
      {std::numeric_limits<double>::infinity(), 3, SmoothScroll::kMaxWheelUnits},
      {std::nan(""), 3, 0},
  };
  // 10 lines at 3 a notch give 10 / 3 × 120 = 400; the cases with 0 and -4 lines a notch must give
  // 400 as well, through the default notch.
  for (const auto& c : cases) {
    EXPECT_EQ(SmoothScroll::wheelUnits(c.lines, c.wheelLines), c.units)
        << c.lines << " lines at " << c.wheelLines << " a notch";
  }
}

TEST_F(SmoothScrollTest, AButtonScrollTurnsTheWheelBy400UnitsInSmallStepsAfterItsPause) {
  SmoothScroll scroll;
  Recording recording(scroll);
  // A 200 ms pause comes before the animation; the first delta is expected at 150 ms or later,
  // which leaves a margin for timer accuracy.
  scroll.scroll(Qt::Vertical, 10, 3, 200);
  EXPECT_EQ(recording.started[Qt::Vertical], 1);
  EXPECT_TRUE(scroll.isRunning(Qt::Vertical));
  ASSERT_TRUE(waitForEnd(recording)) << "the scroll never ended";
  // An exact double comparison works here because each delta is a difference of int totals and the
  // last total is the end value, 400.
  EXPECT_DOUBLE_EQ(recording.sum[Qt::Vertical], 400);
  EXPECT_GT(recording.deltas[Qt::Vertical], 4) << "the wheel turned in one jump";
  EXPECT_GE(recording.firstDeltaMs, 150) << "the wheel turned before the pause was over";
  EXPECT_EQ(recording.sum[Qt::Horizontal], 0);
  EXPECT_EQ(recording.axisFinished[Qt::Vertical], 1);
  EXPECT_EQ(scroll.vScroll(), 0);
  EXPECT_FALSE(scroll.isRunning());
}

TEST_F(SmoothScrollTest, ASecondRequestDuringTheScrollRaisesItsEndTo800) {
  SmoothScroll scroll;
  Recording recording(scroll);
  scroll.scroll(Qt::Vertical, -10, 3, 200);
  // Waiting until the wheel has turned puts the second request inside the animation rather than
  // the pause.
  ASSERT_TRUE(waitForTurning(recording, Qt::Vertical)) << "the wheel never began to turn";
  ASSERT_TRUE(scroll.isRunning(Qt::Vertical));
  // The same request again raises the end from -400 to -800 and must not emit a second started.
  scroll.scroll(Qt::Vertical, -10, 3, 200);
  ASSERT_TRUE(waitForEnd(recording)) << "the scroll never ended";
  EXPECT_DOUBLE_EQ(recording.sum[Qt::Vertical], -800);
  EXPECT_EQ(recording.started[Qt::Vertical], 1) << "the second request started a new scroll";
  EXPECT_EQ(recording.finished, 1);
}

TEST_F(SmoothScrollTest, AHorizontalRequestDuringAVerticalScrollScrollsItsOwnAxis) {
  SmoothScroll scroll;
  Recording recording(scroll);
  scroll.scroll(Qt::Vertical, 10, 3, 200);
  ASSERT_TRUE(waitForTurning(recording, Qt::Vertical)) << "the wheel never began to turn";
  // Started while the vertical scroll animates, the horizontal one gets its own pause and
  // animation; finished must come once, only after the later axis has ended.
  scroll.scroll(Qt::Horizontal, 10, 3, 200);
  EXPECT_TRUE(scroll.isRunning(Qt::Horizontal));
  ASSERT_TRUE(waitForEnd(recording)) << "the scrolls never ended";
  EXPECT_DOUBLE_EQ(recording.sum[Qt::Vertical], 400);
  EXPECT_DOUBLE_EQ(recording.sum[Qt::Horizontal], 400);
  EXPECT_EQ(recording.started[Qt::Vertical], 1);
  EXPECT_EQ(recording.started[Qt::Horizontal], 1);
  EXPECT_EQ(recording.axisFinished[Qt::Vertical], 1);
  EXPECT_EQ(recording.axisFinished[Qt::Horizontal], 1);
  EXPECT_EQ(recording.finished, 1) << "the end came before both axes were still";
}

TEST_F(SmoothScrollTest, AScrollStoppedHalfWayReportsItsEndOnceAndTurnsTheWheelNoFurther) {
  SmoothScroll scroll;
  Recording recording(scroll);
  scroll.stop();
  EXPECT_EQ(recording.finished, 0) << "stopping no scroll reported an end";
  // With a zero pause, start() sets each group Running at once, so both axes run before any event
  // is processed.
  scroll.scroll(Qt::Vertical, 10, 3, 0);
  scroll.scroll(Qt::Horizontal, -10, 3, 0);
  ASSERT_TRUE(scroll.isRunning(Qt::Vertical));
  // The stop comes before any event is processed, so the sum read after it holds whatever few
  // deltas came first.
  scroll.stop();
  EXPECT_FALSE(scroll.isRunning());
  EXPECT_EQ(recording.axisFinished[Qt::Vertical], 1);
  EXPECT_EQ(recording.axisFinished[Qt::Horizontal], 1);
  EXPECT_EQ(recording.finished, 1);
  const double turned = recording.sum[Qt::Vertical];
  // A watch that the wheel stays still for as long as the stopped scroll would have run.
  processEventsFor(SmoothScroll::kDurationMs);
  EXPECT_EQ(recording.sum[Qt::Vertical], turned) << "the wheel turned after the stop";
  EXPECT_EQ(recording.finished, 1);
}

}  // namespace
}  // namespace ravix
