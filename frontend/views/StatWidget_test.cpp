// The eye statistics overlay on two screens side by side (Qt's offscreen platform, the second
// screen at (1920, 0), chosen by ScreenId): its figures, its loose following of the gaze within
// its screen, and the clicks it reports.
#include "StatWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include "Settings.h"
#include <QSignalSpy>
#include <memory>

#include "EventLoopWaits.h"
#include "SettingsTestFolder.h"
#include "TestApplication.h"

namespace ravix {
namespace {

// ScreenId 1 is the second screen, at (1920, 0, 1920, 1080), so that screen is each table's
// allowed area.
class StatWidgetTest : public SettingsTestFolder {
 protected:
  void SetUp() override {
    testApplication();
    SettingsTestFolder::SetUp();
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "the two-screen test platform is missing";
    // The setting is written before any table is built, because the table reads ScreenId once at
    // construction.
    Settings().setValue(QStringLiteral("ScreenId"), 1);
  }
  void TearDown() override {
    // The table is destroyed before the settings folder is torn down.
    table_.reset();
    SettingsTestFolder::TearDown();
  }
  // A shown table with its top-left corner at `topLeft`.
  StatWidget& shownTableAt(QPoint topLeft) {
    // Each call replaces the previous table with a new one.
    table_ = std::make_unique<StatWidget>();
    table_->move(topLeft);
    table_->show();
    return *table_;
  }
  static QPoint centreOf(const StatWidget& table) {
    const QRect g = table.geometry();
    // This is the same centre formula as followingTopLeft, so the gaze offsets below are exact.
    return {(g.left() + g.right()) / 2, (g.top() + g.bottom()) / 2};
  }
  static void gazeAt(StatWidget& table, QPoint pos) {
    // A plain move, with no action and no progress, so it can never report a click.
    table.handleHook(pos, kHakmarProgressNone, HAKMAR_EVENT_MOVE, 0, HAKMAR_NO_ACTION,
                     HAKMAR_SOURCE_EYE, HAKMAR_FLAG_NONE);
  }

  std::unique_ptr<StatWidget> table_;
};

TEST_F(StatWidgetTest, EachFigureGoesToItsOwnCellWithOneDecimal) {
  StatWidget table;
  EXPECT_EQ(table.cellText(StatWidget::kFpsCell), "-------");
  EXPECT_EQ(table.cellText(StatWidget::kSoftwarePercentCell), "-------");
  EXPECT_EQ(table.cellText({2, 0}), "Dist");
  EXPECT_EQ(table.cellText({2, 2}), "Focus");

  table.handleStats(55.26, 7.04, 98.75, 91.0, 0.0, 59.96);
  EXPECT_EQ(table.cellText(StatWidget::kDistanceCell), "55.3");
  EXPECT_EQ(table.cellText(StatWidget::kFocusCell), "7.0");
  EXPECT_EQ(table.cellText(StatWidget::kSoftwarePercentCell), "98.8");
  EXPECT_EQ(table.cellText(StatWidget::kLeftEyePercentCell), "91.0");
  EXPECT_EQ(table.cellText(StatWidget::kRightEyePercentCell), "0.0");
  EXPECT_EQ(table.cellText(StatWidget::kFpsCell), "60.0");
  EXPECT_EQ(table.cellText({0, 0}), "FPS") << "a figure overwrote a label";
}

TEST_F(StatWidgetTest, TheTableFollowsTheGazeUntilItIs150PixelsFromItsCentreAndStaysOnItsScreen) {
  const struct {
    const char* name;
    QPoint topLeft;
    QPoint gazeFromCentre;
    QPoint expectedMove;
  } cases[] = {
      {"200 right", {2400, 400}, {200, 0}, {50, 0}},
      {"200 up", {2400, 400}, {0, -200}, {0, -50}},
      {"500 down the diagonal", {2400, 100}, {300, 400}, {210, 280}},
      {"100 away", {2400, 400}, {100, 0}, {0, 0}},
      {"exactly 150 away", {2400, 400}, {0, 150}, {0, 0}},
      {"a step onto the other screen", {1930, 400}, {-400, 0}, {0, 0}},
      {"a step above the screen", {2400, 20}, {0, -300}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StatWidget& table = shownTableAt(c.topLeft);
    // This checks that the platform placed the table where asked, since every expected position
    // builds on it.
    ASSERT_EQ(table.pos(), c.topLeft);
    gazeAt(table, centreOf(table) + c.gazeFromCentre);
    const QPoint expected = c.topLeft + c.expectedMove;
    // For a case with no move, no animation may even start. The table must then still be in place
    // after the wait.
    if (c.expectedMove.isNull()) {
      EXPECT_FALSE(table.isMoving()) << "a move began";
      // A watch that the table stays put for five times its move's length.
      processEventsFor(5 * StatWidget::kMoveAnimationMs);
    } else {
      // The wait ends as soon as the table reaches the expected point, or after 2000 ms.
      EXPECT_TRUE(processEventsUntil([&] { return table.pos() == expected; }, 2000))
          << "the table never reached " << expected.x() << ", " << expected.y();
    }
    EXPECT_EQ(table.pos(), expected);
  }
}

TEST_F(StatWidgetTest, AGazeComingCloseStopsAMoveUnderWay) {
  StatWidget& table = shownTableAt({2400, 400});
  const QPoint centre = centreOf(table);
  // A gaze 800 pixels away starts a move.
  gazeAt(table, centre + QPoint(800, 0));
  ASSERT_TRUE(table.isMoving());
  // No events have run since, so the table has not moved. The gaze at its centre is 0 away, which
  // must stop the move.
  gazeAt(table, table.geometry().center());
  EXPECT_FALSE(table.isMoving()) << "the table ran on towards a gaze it had reached";
}

TEST_F(StatWidgetTest, OnlyACompletedClickWhileShownIsReported) {
  const struct {
    const char* name;
    bool shown;
    Hakmar_Action action;
    qreal progress;
    bool reported;
  } cases[] = {
      {"a dwell click", true, DO_LEFT_CLICK, 100, true},
      {"a right click", true, DO_RIGHT_CLICK, 0, true},
      {"an action with no progress", true, DO_LEFT_CLICK, kHakmarProgressNone, false},
      {"a move with progress", true, HAKMAR_NO_ACTION, 40, false},
      {"a dwell click while hidden", false, DO_LEFT_CLICK, 100, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StatWidget table;
    table.move(2400, 400);
    if (c.shown) table.show();
    QSignalSpy clicks(&table, &StatWidget::clicked);
    // The gaze at (3000, 900) is far from the table, so it would also move a shown table. The
    // hidden case checks that it stays put.
    table.handleHook(QPoint(3000, 900), c.progress, HAKMAR_EVENT_DWELL, 0, c.action,
                     HAKMAR_SOURCE_EYE, HAKMAR_FLAG_NONE);
    EXPECT_EQ(clicks.count(), c.reported ? 1 : 0);
    if (!c.shown) {
      // A watch that the table stays put for five times its move's length.
      processEventsFor(5 * StatWidget::kMoveAnimationMs);
      EXPECT_EQ(table.pos(), QPoint(2400, 400)) << "a hidden table moved";
    }
  }
}

}  // namespace
}  // namespace ravix
