// The calibration vocabulary of the exchange library's interface: the per-frame eye data the
// tracker hands to the calibration engine, target positions, the engine's status and the result
// codes of the Calibrate_* functions. Their layouts are fixed because client programs pass them.
#pragma once

#include <cstddef>
#include <cstdint>

// A position in screen pixels (a calibration target).
struct LPoint {
  std::int32_t x;
  std::int32_t y;
  friend bool operator==(const LPoint&, const LPoint&) = default;
};
static_assert(sizeof(LPoint) == 8);
static_assert(offsetof(LPoint, x) == 0);
static_assert(offsetof(LPoint, y) == 4);

// One eye's vector in one frame: (pupil centre - glint midpoint) / glint distance, and whether
// the eye was found in the frame at all.
struct CalibrationEyeSample {
  double x;
  double y;
  bool valid;
  std::uint8_t padding17[7];
};
static_assert(sizeof(CalibrationEyeSample) == 24);
static_assert(offsetof(CalibrationEyeSample, x) == 0);
static_assert(offsetof(CalibrationEyeSample, y) == 8);
static_assert(offsetof(CalibrationEyeSample, valid) == 16);

// Both eyes of one frame, as the tracker hands them to Calibrate_SendImageData.
struct CalibrationImageData {
  CalibrationEyeSample left;
  CalibrationEyeSample right;
};
static_assert(sizeof(CalibrationImageData) == 48);
static_assert(offsetof(CalibrationImageData, left) == 0);
static_assert(offsetof(CalibrationImageData, right) == 24);

// How many targets a calibration shows; any value other than 0 and 1 means sixteen.
enum CalibrationStyle : std::int32_t {
  CalStyle_FivePoint = 0,
  CalStyle_NinePoint = 1,
  CalStyle_SixteenPoint = 2,
};

// Where a calibration run stands.
enum CalibrationStatus : std::int32_t {
  CalStatus_None = 0,           // not initialised
  CalStatus_TargetPrepped = 1,  // a target was announced; samples are kept, its clock not started
  CalStatus_Calibrating = 2,    // samples are collected until the target's duration has passed
  CalStatus_TargetFailed = 3,   // the last target ended without samples; see the last target error
  CalStatus_Ready = 4,          // initialised and idle
};

// Result of the Calibrate_* functions.
enum CalibrationErrorInternal : std::int32_t {
  CalErr_Ok = 0,
  CalErr_NoEyeSelected = 1,         // initialisation with neither eye enabled
  CalErr_NotInitialized = 2,        // no calibration is initialised (or not this process's engine)
  CalErr_BadTargetIndex = 3,        // target index not below the target count
  CalErr_TargetNotPrepped = 4,      // another target than the prepped one was asked to calibrate
  CalErr_NoEyeData = 5,             // target ended with no samples for either enabled eye
  CalErr_NoLeftEyeData = 6,         // target ended with no left-eye samples
  CalErr_NoRightEyeData = 7,        // target ended with no right-eye samples
  CalErr_LastExclusion = 8,         // target excluded; the exclusion limit is now reached
  CalErr_NoMoreExclusions = 9,      // exclusion refused: the limit was already reached
  CalErr_TargetsRemaining = 10,     // scoring or finishing while targets are still to calibrate
  CalErr_RequestFailed = 11,        // request box: semaphore missing or a wait timed out
  CalErr_NoTargetsRemaining = 12,   // no target left (request box; also an empty worst ranking)
  CalErr_CalibrationNotFound = 13,  // the calibration file holds no usable record for the id
};
