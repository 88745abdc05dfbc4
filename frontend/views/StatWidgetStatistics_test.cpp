// The eye statistics overlay fed by the device thread over the simulated device: the table shows
// the statistics lines the device thread computes, and they agree with what the simulated user
// does (a still head at the camera's working distance, both eyes open, the device's frame rate).
#include <QSignalSpy>

#include "DeviceThreadFixture.h"
#include "StatWidget.h"

namespace ravix {
namespace {

using StatWidgetStatisticsTest = DeviceThreadTest;

// The simulated device films the user at its camera's working distance, 65 cm, at this rate.
constexpr double kSimulatedDistanceCm = 65.0;
constexpr double kSimulatedFps = 30.0;

TEST_F(StatWidgetStatisticsTest, TheTableShowsTheDeviceStatisticsOfTheSimulatedUser) {
  simulate("FPS", "30");
  makeThread();
  ASSERT_TRUE(thread_->isEyeTrackerStarted());
  StatWidget table;
  QObject::connect(thread_.get(), &Sondrel2Thread::stats, &table, &StatWidget::handleStats);
  QSignalSpy lines(thread_.get(), &Sondrel2Thread::stats);
  thread_->enableStats();
  thread_->start();
  // The first line may cover the device's first frames only; the second covers a whole second.
  const bool arrived = waitFor([&] { return lines.count() >= 2; }, 15000, "two statistics lines");
  thread_->stop();
  ASSERT_TRUE(thread_->wait(3000)) << "the frame loop ends within one frame wait";
  ASSERT_TRUE(arrived);
  QCoreApplication::processEvents();

  const QList<QVariant> line = lines.last();
  const auto shown = [&](StatWidget::Cell cell, int index) {
    EXPECT_EQ(table.cellText(cell), QString::number(line.at(index).toDouble(), 'f', 1))
        << "cell " << cell.row << ", " << cell.column << " against value " << index;
  };
  shown(StatWidget::kDistanceCell, 0);
  shown(StatWidget::kFocusCell, 1);
  shown(StatWidget::kSoftwarePercentCell, 2);
  shown(StatWidget::kLeftEyePercentCell, 3);
  shown(StatWidget::kRightEyePercentCell, 4);
  shown(StatWidget::kFpsCell, 5);

  EXPECT_NEAR(table.cellText(StatWidget::kDistanceCell).toDouble(), kSimulatedDistanceCm, 1.0);
  EXPECT_GE(table.cellText(StatWidget::kLeftEyePercentCell).toDouble(), 90.0)
      << "the simulated user's left eye is open and in view";
  EXPECT_GE(table.cellText(StatWidget::kRightEyePercentCell).toDouble(), 90.0)
      << "the simulated user's right eye is open and in view";
  EXPECT_NEAR(table.cellText(StatWidget::kFpsCell).toDouble(), kSimulatedFps, 0.2 * kSimulatedFps);
  const double software = table.cellText(StatWidget::kSoftwarePercentCell).toDouble();
  EXPECT_GT(software, 0.0);
  EXPECT_LE(software, 100.0);
}

}  // namespace
}  // namespace ravix
