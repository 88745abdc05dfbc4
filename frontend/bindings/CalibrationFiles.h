// Deleting a profile's calibration: the calibration files in the profile's folder (every "*.cal",
// the files the device thread loads from it) and the common folder's calibration file when it is
// a copy of one of them, so that a restart does not load the same calibration back. The common
// file of another calibration (another profile's, the fallback of profiles without one) stays.
//
// The device keeps mapping gaze with the calibration it has applied: the device library cannot
// take an applied calibration back, so the calibration in use stays until the program restarts
// or a new calibration is made. Nothing but calibration files is touched; a link is removed, never
// followed.
//
// Any thread.
#pragma once

#include <QString>
#include <QStringList>

namespace ravix {

struct CalibrationRemoval {
  QStringList removed;             // paths of the files deleted
  QStringList failed;              // paths of calibration files that could not be deleted
  bool sharedCopyRemoved = false;  // the common folder's file was this calibration's copy
  bool sharedOtherKept = false;    // the common folder holds another calibration, kept
};

// Calibration files larger than this are never read to compare them (they are not copies).
inline constexpr qint64 kMaxComparedCalibrationBytes = 16 * 1024 * 1024;

CalibrationRemoval removeProfileCalibration(const QString& profileFolder,
                                            const QString& commonFolder);

}  // namespace ravix
