// Ravix's log read as the person's helper reads it after a start, a calibration and an exit. A log
// written without -v holds only what Ravix logs as warnings and errors: the faults it met, and the
// few milestones it always writes at that level so that every log shows them (its start, the
// device and its calibration, the exit's steps). After runs in which nothing went wrong, such a
// log holds those milestones and the faults of the machine the tests run on, and nothing else.
#pragma once

#include <QString>
#include <QStringList>

namespace ravix::journeys {

// The lines of `logText` (a log written without -v) that are neither a milestone Ravix always
// logs nor a fault that is real on the test machine (it has no system bus, say).
QStringList needlessLogLines(const QString& logText);

}  // namespace ravix::journeys
