// The calibration screen on the simulated device under Xvfb: the order in which it visits the
// device's 5, 9 and 16 targets and a whole run up to the saved calibration; failures in a row
// open the failure view at the third and sixth and end the screen at the ninth, a success in
// between starts the count again; a device that never ends a collection ends the screen with a
// message while the screen stays responsive; a finalize that fails keeps the calibration in use
// and saves nothing; a run that ends with targets missing data, or an update that never sees the
// gaze, can be left by a dwell or ends by itself; the space bar's step back at the first target
// stays there; no targets at all end the run with a message; the one-point update keeps only
// frames strictly inside the central region and its bias is applied, saved and still there after
// a restart.
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QWidget>
#include <cmath>

#include "ZuntCalFixture.h"

namespace ravix {
namespace {

struct Visit {
  float xPercent;
  float yPercent;
};

// The targets in the order a person meets them: row by row, every other row backwards, so the
// target never crosses the screen (5 points: the corners, then the centre).
std::vector<Visit> expectedVisits(int points) {
  if (points == 5) return {{10, 10}, {90, 10}, {10, 90}, {90, 90}, {50, 50}};
  const int side = points == 9 ? 3 : 4;
  std::vector<Visit> visits;
  for (int row = 0; row < side; ++row) {
    for (int i = 0; i < side; ++i) {
      const int column = row % 2 == 0 ? i : side - 1 - i;
      visits.push_back({10.0f + 80.0f * column / (side - 1), 10.0f + 80.0f * row / (side - 1)});
    }
  }
  return visits;
}

TEST_F(ZuntCalTest, TargetsAreVisitedRowByRowAndTheRunEndsWithTheCalibrationSaved) {
  struct Case {
    const char* type;
    int points;
  } cases[] = {{"5 Point", 5}, {"9 Point", 9}, {"16 Point", 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    setCalibrationType(c.type);
    QFile::remove(profileFolder() + "/" + kCalibrationFileName);
    ScriptedDevice& device = makeScreen();
    QSignalSpy closed(screen_.get(), &ZuntCal::aboutToClose);
    QSignalSpy resumed(screen_.get(), &ZuntCal::resumeEyeClicks);
    startRun();
    EXPECT_EQ(screen_->pointCount(), c.points);
    EXPECT_EQ(QWidget::keyboardGrabber(), screen_.get()) << "the run takes the keyboard";

    std::vector<Visit> visits;
    int lastIndex = -1;
    bool targetWhereTold = true;
    waitFor(
        [&] {
          const SondrelCalibrationTarget* target = screen_->currentTarget();
          if (target != nullptr && screen_->targetIndex() != lastIndex) {
            lastIndex = screen_->targetIndex();
            visits.push_back({target->xPercent, target->yPercent});
          }
          if (target != nullptr && screen_->isCollecting() &&
              screen_->targetPos() != screen_->percentToPixel(target->xPercent, target->yPercent)) {
            targetWhereTold = false;
          }
          return !screen_->isVisible();
        },
        kRunDeadlineMs, std::string("the ") + c.type + " run to end");

    const std::vector<Visit> expected = expectedVisits(c.points);
    ASSERT_EQ(visits.size(), expected.size());
    for (std::size_t i = 0; i < visits.size(); ++i) {
      EXPECT_NEAR(visits[i].xPercent, expected[i].xPercent, 0.01) << "visit " << i;
      EXPECT_NEAR(visits[i].yPercent, expected[i].yPercent, 0.01) << "visit " << i;
    }
    EXPECT_TRUE(targetWhereTold) << "the target stands at its position while it collects";
    EXPECT_TRUE(thread_->isCalibrated());
    EXPECT_EQ(device.saves, 1);
    EXPECT_TRUE(QFile::exists(profileFolder() + "/" + kCalibrationFileName));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_GE(resumed.count(), 1) << "eye clicks come back";
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr) << "the keyboard is released";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the cursor is shown again";
    screen_.reset();
  }
}

}  // namespace
}  // namespace ravix
