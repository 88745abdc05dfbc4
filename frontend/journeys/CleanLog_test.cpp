// The log of a person's first session as the journeys' calibration made it: Ravix started on a new
// profile, calibrated by the simulated user through its calibration screen, and ended by SIGTERM,
// logging without -v as a person's Ravix does. Nothing went wrong in that session, so the log may
// hold only the milestones Ravix always logs and the faults real on the test machine; the test
// names every other line.
#include <gtest/gtest.h>

#include <QFile>

#include "JourneyRavix.h"
#include "LogReview.h"

namespace ravix::journeys {
namespace {

TEST(CleanLog, AStartACalibrationAndAnExitReportNoFaultThatIsNotReal) {
  QFile file(journeyCalibrationLog());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly))
      << "no log of the journeys' calibration at " << file.fileName().toStdString()
      << " (the fixture ravix_journey_calibration keeps it)";
  const QString log = QString::fromUtf8(file.readAll());
  ASSERT_TRUE(log.contains(QStringLiteral("Saved the calibration file!")) &&
              log.contains(QStringLiteral("Exit finished with code 0")))
      << "the log does not hold a whole session from start through a calibration to an exit:\n"
      << log.toStdString();
  const QStringList needless = needlessLogLines(log);
  EXPECT_TRUE(needless.isEmpty()) << "the log of a start, a calibration and an exit in which "
                                     "nothing went wrong reports:\n"
                                  << needless.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace ravix::journeys
