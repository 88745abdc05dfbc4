// The two eye centres that the Calibrate command and the calibration settings page store just
// before a calibration: the left and right pupil centres of the device library's latest frame
// record, in field-of-view units (millimetres). The full-size image window draws a circle
// around each stored centre whose coordinates are both non-zero, so that the operator sees
// where the eyes were when the user calibrated. Without the device library the record is empty
// and both centres stay 0 (nothing is drawn).
//
// Threads: user-interface thread only; the record is read while the frame thread is parked (or
// in a test while no frame thread runs).
#pragma once

#include <sondrel2/SondrelFrameData.h>

namespace vistrel {

// The program keeps one (both centres 0 until the first calibration stores them).
struct StoredEyeCentres {
  // Index 0: the record's left eye (its pupil at bytes 104 and 108), 1: its right eye (208, 212).
  double xMm[2] = {0.0, 0.0};
  double yMm[2] = {0.0, 0.0};
};

// The record's two pupil centres over the image's pixel densities (pixels per millimetre, as
// the image processor keeps them). A density that is not positive counts as 1.
StoredEyeCentres EyeCentresFromFrame(const SondrelFrameData& frame, double densityXPixPerMm,
                                     double densityYPixPerMm);

}  // namespace vistrel
