// The live view's statistics table on the simulated device under a real X display: a click on
// the statistics icon opens the table and turns the device's statistics on, the table shows the
// figures the device thread sends and follows the gaze, and a click anywhere while it is open
// closes it and turns the statistics off. Which widget is "under the pointer" is answered by the
// test (ScopedUnderPointerForTesting), so the display's one pointer is never moved.
#include <QSignalSpy>

#include "DeviceThreadFixture.h"
#include "LiveViewWidget.h"
#include "StatWidget.h"
#include "UnderPointer.h"

namespace ravix {
namespace {

class LiveViewStatisticsTest : public DeviceThreadTest {
 protected:
  void SetUp() override {
    DeviceThreadTest::SetUp();
    Settings().setValue(QStringLiteral("LiveView/show_stats"), true);
    makeThread();
    ASSERT_TRUE(thread_->isEyeTrackerStarted());
  }
  void TearDown() override {
    view_.reset();
    DeviceThreadTest::TearDown();
  }

  void play(QPoint pos, qreal progress, Hakmar_Action action) {
    view_->handleHook(pos, progress, HAKMAR_EVENT_DWELL, 0, action, HAKMAR_SOURCE_EYE,
                      Hakmar_Flags{});
  }

  std::unique_ptr<LiveViewWidget> view_;
  QWidget* underPointer_ = nullptr;
  ScopedUnderPointerForTesting pointer_{
      [this](const QWidget& widget) { return &widget == underPointer_; },
      [this] {
        return underPointer_ ? underPointer_->mapToGlobal(underPointer_->rect().center())
                             : QPoint(-1, -1);
      }};
};

TEST_F(LiveViewStatisticsTest, TheIconOpensTheTableOfTheDeviceFiguresAndAClickAnywhereClosesIt) {
  view_ = std::make_unique<LiveViewWidget>(thread_.get(), false);
  view_->show();
  StatWidget* table = view_->statisticsTable();
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(view_->statisticsIcon()->isVisible()) << "LiveView/show_stats shows the icon";
  QSignalSpy lines(thread_.get(), &Sondrel2Thread::stats);

  const QPoint icon =
      view_->statisticsIcon()->mapToGlobal(view_->statisticsIcon()->rect().center());
  underPointer_ = view_->statisticsIcon();
  play(icon, 100, DO_LEFT_CLICK);
  underPointer_ = nullptr;
  ASSERT_TRUE(view_->statisticsTableVisible()) << "the icon's click did not open the table";
  EXPECT_TRUE(thread_->statsSignalOn());

  ASSERT_TRUE(waitFor([&] { return lines.count() >= 1; }, 15000, "a statistics line"));
  QCoreApplication::processEvents();
  const double fps = lines.last().at(5).toDouble();
  EXPECT_EQ(table->cellText(StatWidget::kFpsCell), QString::number(fps, 'f', 1));
  EXPECT_EQ(table->cellText(StatWidget::kDistanceCell),
            QString::number(lines.last().at(0).toDouble(), 'f', 1));

  // The gaze far from the table draws it along, within its screen.
  const QPoint before = table->pos();
  const QRect area = table->allowedArea();
  const QPoint gaze = table->geometry().center().x() < area.center().x()
                          ? table->geometry().center() + QPoint(400, 0)
                          : table->geometry().center() - QPoint(400, 0);
  play(gaze, kHakmarProgressNone, HAKMAR_NO_ACTION);
  EXPECT_TRUE(waitFor([&] { return !table->isMoving() && table->pos() != before; }, 5000,
                      "the table to follow the gaze"));
  EXPECT_TRUE(view_->statisticsTableVisible()) << "a move closed the table";

  // A completed click anywhere closes the table and the statistics.
  play(gaze, 100, DO_LEFT_CLICK);
  EXPECT_FALSE(view_->statisticsTableVisible()) << "a click did not close the table";
  EXPECT_FALSE(thread_->statsSignalOn());
}

}  // namespace
}  // namespace ravix
