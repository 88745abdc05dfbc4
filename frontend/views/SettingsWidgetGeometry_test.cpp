// The setting editor's layout and wheel motion: the rectangles of a 300 x 200 editor closed and
// open, with and without arrows; the rows; the spin speed over the dial area; spins that never
// carry the index out of the list, however large, and settle and step rules.
#include "SettingsWidgetGeometry.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace ravix {
namespace {

// Checks the layout and wheel helpers against worked numbers: the rectangles of a 300 x 200 editor
// open, closed and without arrows, the rows at offsets 0 and 0.1 either way, the gaze speed and
// delta at chosen heights and intervals, table-driven spins at both ends of the list, a long
// random run of spins and settles, arrow steps and the height bonus. text prints a rectangle so
// that a failing expectation shows both the value it got and the one it wanted.
std::string text(const QRect& r) {
  return "(" + std::to_string(r.x()) + ", " + std::to_string(r.y()) + ", " +
         std::to_string(r.width()) + " x " + std::to_string(r.height()) + ")";
}

TEST(SettingsWidgetGeometry, A300By200EditorLaysOutItsDialWheelArrowsAndButtons) {
  // Only the icon depends on progress, so every other case is read from the open layout.
  const SettingsWidgetLayout open = settingsWidgetLayout(QSize(300, 200), 1.0, true);
  const SettingsWidgetLayout closed = settingsWidgetLayout(QSize(300, 200), 0.0, true);
  struct Case {
    const char* name;
    QRect got;
    QRect want;
  };
  // Each entry carries its name so that the loop below can say which rectangle failed.
  const Case cases[] = {
      {"dial area", open.dialArea, QRect(70, 40, 160, 160)},
      {"wheel", open.wheel, QRect(7, 45, 150, 148)},
      {"arrow column", open.arrowColumn, QRect(156, 45, 60, 148)},
      {"double up", open.doubleUp, QRect(156, 45, 60, 37)},
      {"up", open.up, QRect(156, 82, 60, 37)},
      {"down", open.down, QRect(156, 119, 60, 37)},
      {"double down", open.doubleDown, QRect(156, 156, 60, 37)},
      {"button column", open.buttonColumn, QRect(215, 45, 75, 148)},
      {"apply", open.apply, QRect(215, 67, 75, 44)},
      {"cancel", open.cancel, QRect(215, 119, 75, 44)},
      {"controls", open.controls, QRect(156, 45, 133, 148)},
      // Closed, the icon fills the middle 70 % of the dial area; open it is small, above its
      // top-left corner.
      {"icon closed", closed.icon, QRect(94, 64, 112, 112)},
      {"icon open", open.icon, QRect(63, 4, 22, 22)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got, c.want) << c.name << ": " << text(c.got) << ", wanted " << text(c.want);
  }
}

TEST(SettingsWidgetGeometry, WithoutArrowsTheWheelSpansTheArrowColumn) {
  const SettingsWidgetLayout layout = settingsWidgetLayout(QSize(300, 200), 1.0, false);
  EXPECT_EQ(layout.wheel, QRect(7, 45, 209, 148)) << text(layout.wheel);
  EXPECT_TRUE(layout.arrowColumn.isEmpty());
  // A zero-width QRect has right = left - 1, which marks the arrow column as dropped.
  EXPECT_EQ(layout.arrowColumn.right(), layout.arrowColumn.left() - 1);
  EXPECT_EQ(layout.up, QRect(156, 82, 60, 37)) << "the arrows keep their places";
  EXPECT_EQ(layout.buttonColumn.x(), 215);
}

TEST(SettingsWidgetGeometry, RowsFollowTheOffsetAndTheOuterRowsAreClippedToTheWheel) {
  const QRect wheel(7, 45, 150, 148);
  const auto still = wheelRows(wheel, 0.0);
  // Rows are 148 / 5 = 29 high; row 2 starts at 45 + trunc(148 x 0.4) = 104.
  EXPECT_EQ(still[0], QRect(7, 45, 150, 29));
  EXPECT_EQ(still[2], QRect(7, 104, 150, 29));
  EXPECT_EQ(still[4], QRect(7, 163, 150, 29));
  const auto down = wheelRows(wheel, 0.1);
  EXPECT_EQ(down[0], QRect(7, 59, 150, 29));
  // 45 + trunc(148 x 0.9) = 178, and the wheel's last row of pixels is 192.
  EXPECT_EQ(down[4], QRect(7, 178, 150, 15)) << "row 4 clipped at the wheel's bottom";
  const auto up = wheelRows(wheel, -0.1);
  // At -0.1 row 0 would start at 45 + trunc(-14.8) = 31 and is cut at the wheel's top, keeping 15
  // of its 29 pixels.
  EXPECT_EQ(up[0], QRect(7, 45, 150, 15)) << "row 0 clipped at the wheel's top";
}

TEST(SettingsWidgetGeometry, TheGazeSpinsFastestAtTheEdgesAndNotInTheMiddleBand) {
  const QRect dial(70, 40, 160, 160);
  const double s = 0.025;
  // The dial's top, 40, spins at full speed; mid is 120 and the band edges are 101.6 and 138.4.
  EXPECT_DOUBLE_EQ(gazeSpinSpeed(40, dial, s), s);
  EXPECT_DOUBLE_EQ(gazeSpinSpeed(0, dial, s), s) << "above the dial counts as its top";
  EXPECT_DOUBLE_EQ(gazeSpinSpeed(120, dial, s), 0.0);
  // 105 lies between the upper edge 101.6 and mid 120, so it is clamped to the edge and gives 0.
  EXPECT_DOUBLE_EQ(gazeSpinSpeed(105, dial, s), 0.0) << "inside the middle band";
  EXPECT_DOUBLE_EQ(gazeSpinSpeed(200, dial, s), -s);
  EXPECT_DOUBLE_EQ(gazeSpinSpeed(400, dial, s), -s);
  EXPECT_GT(gazeSpinSpeed(56, dial, s), 0.0) << "10 % below the top spins toward earlier options";
  // A zero-size dial has mid and both edges at its top, so the early checks return 0 before any
  // division by the span.
  EXPECT_EQ(gazeSpinSpeed(100, QRect(0, 0, 0, 0), s), 0.0) << "a dial of no size";

  EXPECT_DOUBLE_EQ(gazeSpinDelta(30, 0.03), 0.03);
  EXPECT_DOUBLE_EQ(gazeSpinDelta(1000, 0.03), 0.03) << "a long pause counts as 30 ms";
  // 0 ms rises to 5 ms: 5 / 30 x 0.03 = 0.005.
  EXPECT_DOUBLE_EQ(gazeSpinDelta(0, 0.03), 0.005) << "at least 5 ms";
  EXPECT_DOUBLE_EQ(gazeSpinDelta(-50, 0.03), 0.005) << "a clock that went back";
}

TEST(SettingsWidgetGeometry, SpinsStopAtTheEndsOfTheList) {
  struct Case {
    const char* name;
    WheelPosition start;
    double delta;
    int count;
    WheelPosition end;
    bool moved;
  };
  // Each case gives the start, delta, option count, expected end and return; offsets are compared
  // within 1e-12 because sums such as -0.08 - 0.05 are not exact.
  const Case cases[] = {
      {"toward later options", {1, 0.0}, -0.05, 3, {1, -0.05}, true},
      {"past half a row", {1, -0.08}, -0.05, 3, {2, 0.1}, true},
      {"toward earlier options", {1, 0.08}, 0.05, 3, {0, -0.1}, true},
      {"first option stops above 0", {0, 0.0}, 0.05, 3, {0, 0.05}, true},
      {"first option, already above 0", {0, 0.05}, 0.05, 3, {0, 0.05}, false},
      {"first option, a huge delta", {0, 0.0}, 5.0, 3, {0, 0.1}, true},
      {"last option stops below 0", {2, 0.0}, -0.05, 3, {2, -0.05}, true},
      {"last option, a huge delta", {2, 0.05}, -5.0, 3, {2, -0.1}, true},
      {"last option, already below 0", {2, -0.05}, -0.05, 3, {2, -0.05}, false},
      {"one option", {0, 0.0}, -1.0, 1, {0, -0.1}, true},
      {"no options", {0, 0.0}, -1.0, 0, {0, 0.0}, false},
      {"not a number", {1, 0.0}, std::nan(""), 3, {1, 0.0}, false},
      {"index beyond the list", {9, 0.0}, -0.05, 3, {2, -0.05}, true},
  };
  for (const Case& c : cases) {
    WheelPosition position = c.start;
    EXPECT_EQ(spinWheel(position, c.delta, c.count), c.moved) << c.name;
    EXPECT_EQ(position.index, c.end.index) << c.name;
    EXPECT_NEAR(position.offset, c.end.offset, 1e-12) << c.name;
  }
}

TEST(SettingsWidgetGeometry, RandomSpinsNeverLeaveTheList) {
  // A fixed seed keeps the run repeatable, so a failure names the same count and spin each time.
  std::mt19937 random(20261213);
  // Deltas of up to 0.6 either way span several rows per call, which exercises the
  // one-option-per-call limit.
  std::uniform_real_distribution<double> delta(-0.6, 0.6);
  for (int count = 1; count <= 7; ++count) {
    WheelPosition position;
    for (int i = 0; i < 5000; ++i) {
      spinWheel(position, delta(random), count);
      ASSERT_GE(position.index, 0) << count << " options, spin " << i;
      ASSERT_LT(position.index, count) << count << " options, spin " << i;
      // The bounds allow 1e-12 of floating error around the -0.1 .. 0.1 range.
      ASSERT_GE(position.offset, -0.1 - 1e-12) << count << " options, spin " << i;
      ASSERT_LE(position.offset, 0.1 + 1e-12) << count << " options, spin " << i;
      // Settling every seventh spin mixes offsets near 0 into the run.
      if (i % 7 == 0) settleWheel(position, 0.005);
    }
  }
}

TEST(SettingsWidgetGeometry, SettlingMovesTheOffsetTowardZeroWithoutPassingIt) {
  WheelPosition above{1, 0.003};
  EXPECT_TRUE(settleWheel(above, 0.005));
  // 0.003 - 0.005 would pass 0, so the offset stops at exactly 0.
  EXPECT_EQ(above.offset, 0.0);
  WheelPosition below{1, -0.05};
  EXPECT_TRUE(settleWheel(below, 0.005));
  EXPECT_NEAR(below.offset, -0.045, 1e-12);
  WheelPosition still{1, 0.0};
  EXPECT_FALSE(settleWheel(still, 0.005));
  // Zero, negative and NaN steps must leave the offset unchanged; their return values are not
  // checked here.
  for (double step : {0.0, -0.005, std::nan("")}) {
    WheelPosition stuck{1, 0.05};
    settleWheel(stuck, step);
    EXPECT_EQ(stuck.offset, 0.05) << "a step of " << step << " moves nothing";
  }
}

TEST(SettingsWidgetGeometry, ArrowStepsAreClampedToTheList) {
  struct Case {
    int index, steps, count, want;
  };
  const Case cases[] = {{2, 1, 5, 3},  {4, 1, 5, 4},  {3, 5, 5, 4},
                        {1, -5, 5, 0}, {0, -1, 5, 0}, {0, 5, 0, 0},
                        {0, 1, 1, 0},  {7, -1, 5, 4}, {2, 2147483647, 5, 4}};
  for (const Case& c : cases) {
    EXPECT_EQ(steppedIndex(c.index, c.steps, c.count), c.want)
        << c.index << " by " << c.steps << " in " << c.count;
  }
}

TEST(SettingsWidgetGeometry, TheHeightBonusGrowsFrom140To220Pixels) {
  EXPECT_EQ(heightBonusFor(100), 0);
  // 200 is inside the range: 60 x 6 / 80 = 4.5, truncated to 4.
  EXPECT_EQ(heightBonusFor(200), 4);
  EXPECT_EQ(heightBonusFor(220), 6);
  EXPECT_EQ(heightBonusFor(1000), 6);
  EXPECT_EQ(editorFontPointSize(4, 0.0), 12);
  // Bonus 4 at progress 1: 4 + 8 + 12 = 24.
  EXPECT_EQ(editorFontPointSize(4, 1.0), 24);
}

}  // namespace
}  // namespace ravix
