// Ravix's log read as the person's helper reads it after a start, a calibration and an exit. A log
// written without -v holds only what Ravix logs as warnings and errors: the faults it met, and the
// milestones and facts it always writes at that level (its exit steps, the device's model, the
// calibration in use). A line that reports a fault (an error, a failure, something unreadable,
// missing or refused) must be about a real one: after runs in which nothing went wrong, only the
// faults of the machine the tests run on may be reported.
#pragma once

#include <QString>
#include <QStringList>

namespace ravix::journeys {

// The lines of `logText` (a log written without -v) that report a fault, but for the faults that
// are real on the test machine (it has no system bus, say).
QStringList needlessLogLines(const QString& logText);

}  // namespace ravix::journeys
