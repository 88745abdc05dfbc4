// Calibration for client programs: a client cannot reach the tracker's calibration engine, so it
// leaves one request at a time in the request box of the shared block, and the tracker's frame
// thread carries it out at its next frame (inside Calibrate_SendImageData). A client
// calibration runs: InitializeCalibrationEx; then GetNewTargetPositionEx (show the target) and
// CalibrateEx of its index until GetNewTargetPositionEx answers CalEx_NoTargetsRemaining;
// optionally GetScoreEx, GetWorstTargetPositionEx and CalibrateEx of the worst target again;
// then ApplyCalibrationEx, which makes it the applied calibration and asks (message 14) that it
// be saved under the record id in the user's calibration file. OpenCalibrationEx loads a saved
// one instead (message 15: the tracker calls Calibrate_ReadData for the user's file). The
// running tracker takes both messages off the ring and serves them.
//
// Every request waits up to 2000 ms for the box, then for its own answer: 2000 ms, or for
// CalibrateEx one and a half times the target time, at most 15 s (one and a half times the
// longest target time the tracker's settings offer, 10 s); a target the tracker has started is
// waited for up to those 15 s from the request, as a busy tracker can end it late. A request
// that is not answered in time
// fails with CalEx_RequestFailed and is withdrawn: the tracker never carries it out later, and
// the box is free for the next request. A client that dies while it holds the box does not
// block it: the next request takes the box over and withdraws the dead client's request. Each
// client gets the answer to its own request only.
//
// Threads: any thread of any process; requests of one process are served one after another.
#pragma once

#include <cstdint>

#include "SondrelAPI/Export.h"

// Results of the *Ex functions.
enum CalibrationExResult : std::int32_t {
  CalEx_Ok = 0,
  CalEx_NoEyeSelected = 1,        // initialise with neither eye
  CalEx_NotInitialized = 2,       // no calibration initialised
  CalEx_NoTargetsRemaining = 3,   // every target is calibrated or excluded
  CalEx_BadTargetIndex = 4,       // target index out of range
  CalEx_NoRightEyeData = 5,       // the target ended without right-eye samples
  CalEx_NoLeftEyeData = 6,        // the target ended without left-eye samples
  CalEx_NoEyeData = 7,            // the target ended without samples of either eye
  CalEx_TargetsRemaining = 8,     // targets are still to calibrate
  CalEx_CalibrationNotFound = 9,  // no calibration under this id in the user's file
  CalEx_RequestFailed = 10,       // no box, no answer in time, or the tracker refused the request
};

// Starts a calibration under `recordId` (the key of the calibration file's record): the style
// and the eyes come from the option records (Calibration_Style: 0 five targets, 1 nine, else
// sixteen; Processing_EyesToProcess: 0 left, 1 right, else both), the margin is 3% of the
// screen's height. 0, 1, or 10 (also when the tracker finds the request's margin or display
// size out of range).
SONDREL_API_C std::int32_t InitializeCalibrationEx(std::int32_t recordId);
// The next target to calibrate: 0 with its screen position and index; 2, 3 or 10 with the
// arguments untouched. 10 also for a null argument.
SONDREL_API_C std::int32_t GetNewTargetPositionEx(std::int32_t* xPix, std::int32_t* yPix,
                                                  std::int32_t* index);
// The target with the largest error (the second largest when that is the target calibrated
// last): 0 with its position and index (index -1 and position 0, 0 when no target is left to
// rank); 2, 8 or 10 with the arguments untouched.
SONDREL_API_C std::int32_t GetWorstTargetPositionEx(std::int32_t* xPix, std::int32_t* yPix,
                                                    std::int32_t* index);
// Calibrates target `index` for Calibration_TargetTime tenths of a second and answers when the
// target has ended: 0; 2; 4 (bad index); 5, 6 or 7 (no right, left or any eye data); 10, also
// when the tracker refused to start the target, at once for a negative target time, after one
// and a half target times when the tracker did not start it, and after 15 s for a started
// target that has not ended (also for a target time beyond 10 s).
SONDREL_API_C std::int32_t CalibrateEx(std::int32_t index);
// Each eye's score in mm once every target is done: 0 with both; 2, 8 or 10 with the arguments
// untouched. 10 also for a null argument.
SONDREL_API_C std::int32_t GetScoreEx(double* leftMm, double* rightMm);
// Makes the finished calibration the applied one at the screen's current size and asks for it
// to be saved (message 14): 0; 2, 8 or 10, also (nothing applied) when this process cannot
// tell the screen's size. 10 also when it was applied but message 14 could not
// be put on the ring (its lock stayed taken): the calibration is then in force but not saved.
SONDREL_API_C std::int32_t ApplyCalibrationEx();
// Loads the calibration saved under `recordId` from the user's file: 0; 9 when the file holds
// none (the applied calibration then becomes invalid); 10, also when the tracker has not called
// Calibrate_ReadData within 2000 ms (message 15 then stays on the ring), and at once when
// message 15 could not be put on the ring.
SONDREL_API_C std::int32_t OpenCalibrationEx(std::int32_t recordId);
