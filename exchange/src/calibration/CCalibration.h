// The calibration object as it lies in the shared block's 736-byte calibration slot: the plain
// fields of the calibration engine, at offsets every process agrees on. The engine's containers
// (target lists, sample and eye-vector arrays, the fits' coefficient arrays) are not here: they
// live in the heap of the process that constructed the object (see CalibrationEngine), which
// is recorded here as the owner.
//
// Fields that any process may touch stay at fixed offsets: the applied calibrations' valid
// flags, scores and bias (CalibrationBiasEx may be called from any process) and the client
// request box. Those are read and written through the atomic accessors below, so a process
// that reads them while the owner writes sees whole values.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

static_assert(sizeof(bool) == 1, "the calibration object stores its switches as one byte");

enum class Eye { Left = 0, Right = 1 };

// The plain fields of one eye's calibration. For the applied calibrations the bias here is the
// one in force (the owner's fit takes it from here); the working calibrations keep bias 0.
struct EyeCalibrationRecord {
  bool valid;  // the eye was calibrated
  std::uint8_t padding1[3];
  std::int32_t excludedCount;   // targets excluded when the calibration was finished
  double scoreMm;               // largest per-target error on the screen, mm
  std::int32_t screenWidthPix;  // screen size when the calibration was finished
  std::int32_t screenHeightPix;
  std::int32_t biasXPix;  // added to every mapped position
  std::int32_t biasYPix;
};
static_assert(sizeof(EyeCalibrationRecord) == 32);
static_assert(offsetof(EyeCalibrationRecord, valid) == 0);
static_assert(offsetof(EyeCalibrationRecord, excludedCount) == 4);
static_assert(offsetof(EyeCalibrationRecord, scoreMm) == 8);
static_assert(offsetof(EyeCalibrationRecord, screenWidthPix) == 16);
static_assert(offsetof(EyeCalibrationRecord, screenHeightPix) == 20);
static_assert(offsetof(EyeCalibrationRecord, biasXPix) == 24);
static_assert(offsetof(EyeCalibrationRecord, biasYPix) == 28);

// The mailbox through which client programs ask the tracker's engine to calibrate: a client
// writes the request's fields and then the command; the tracker's frame thread executes it.
// The three request words carry the protocol that pairs each request with its answer (see
// CalibrationRequestProtocol.h); the other fields are where client programs expect them.
struct CalibrationRequestBox {
  bool leftEnabled;
  bool rightEnabled;
  std::uint8_t padding2[2];
  std::uint32_t targetCount;  // snapped in place by the initialise command
  std::int32_t targetXPix;
  std::int32_t targetYPix;
  std::int32_t targetIndex;
  std::uint32_t requestPending;  // the request waiting in the box; see the protocol
  double leftScoreMm;
  double rightScoreMm;
  std::int32_t marginPix;
  std::uint8_t padding44[4];
  double displayWidthMm;
  double displayHeightMm;
  std::int32_t result;            // CalibrationErrorInternal
  std::uint32_t requestAnswered;  // number of the request answered last
  double targetDurationMs;
  std::int32_t screenWidthPix;
  std::int32_t screenHeightPix;
  std::int32_t command;       // 0 initialise, 1 next, 2 worst, 3 calibrate, 4 running, 5 score,
                              // 6 apply, 7 idle
  std::uint32_t requestLast;  // number of the request posted last
};
static_assert(sizeof(CalibrationRequestBox) == 96);

struct CCalibration {
  std::int32_t ownerPid;            // process that constructed the object and holds its containers
  std::uint32_t generation;         // counts constructions; the owner remembers the one it made
  EyeCalibrationRecord working[2];  // indexed by Eye
  EyeCalibrationRecord applied[2];  // indexed by Eye
  bool busy;                        // a calibration is in progress
  bool leftEnabled;
  bool rightEnabled;
  bool initialised;
  std::uint32_t exclusionLimit;
  std::int32_t status;           // CalibrationStatus
  std::int32_t lastTargetError;  // CalibrationErrorInternal
  double displayWidthMm;         // display size used for scoring
  double displayHeightMm;
  std::uint32_t currentIndex;
  std::uint32_t lastCalibratedIndex;
  double targetStartMs;
  double targetDurationMs;
  std::uint8_t reserved192[448];
  CalibrationRequestBox requestBox;
};
static_assert(sizeof(CCalibration) == 736);
static_assert(offsetof(CCalibration, ownerPid) == 0);
static_assert(offsetof(CCalibration, generation) == 4);
static_assert(offsetof(CCalibration, working) == 8);
static_assert(offsetof(CCalibration, applied) == 72);
static_assert(offsetof(CCalibration, busy) == 136);
static_assert(offsetof(CCalibration, exclusionLimit) == 140);
static_assert(offsetof(CCalibration, status) == 144);
static_assert(offsetof(CCalibration, displayWidthMm) == 152);
static_assert(offsetof(CCalibration, targetStartMs) == 176);
static_assert(offsetof(CCalibration, targetDurationMs) == 184);
// The request box sits where clients expect it: at 0x11E22C0 in the block, whose calibration
// slot starts at 0x11E2040.
static_assert(offsetof(CCalibration, requestBox) == 0x11E22C0 - 0x11E2040);
static_assert(offsetof(CCalibration, requestBox) + offsetof(CalibrationRequestBox, leftEnabled) ==
              0x280);
static_assert(offsetof(CCalibration, requestBox) + offsetof(CalibrationRequestBox, rightEnabled) ==
              0x281);
static_assert(offsetof(CCalibration, requestBox) + offsetof(CalibrationRequestBox, targetCount) ==
              0x284);
static_assert(offsetof(CCalibration, requestBox) + offsetof(CalibrationRequestBox, targetXPix) ==
              0x288);
static_assert(offsetof(CCalibration, requestBox) + offsetof(CalibrationRequestBox, targetYPix) ==
              0x28C);
static_assert(offsetof(CCalibration, requestBox) + offsetof(CalibrationRequestBox, targetIndex) ==
              0x290);
static_assert(offsetof(CCalibration, requestBox) + offsetof(CalibrationRequestBox, leftScoreMm) ==
              0x298);
static_assert(offsetof(CCalibration, requestBox) + offsetof(CalibrationRequestBox, rightScoreMm) ==
              0x2A0);
static_assert(offsetof(CCalibration, requestBox) + offsetof(CalibrationRequestBox, marginPix) ==
              0x2A8);
static_assert(offsetof(CCalibration, requestBox) +
                  offsetof(CalibrationRequestBox, displayWidthMm) ==
              0x2B0);
static_assert(offsetof(CCalibration, requestBox) +
                  offsetof(CalibrationRequestBox, displayHeightMm) ==
              0x2B8);
static_assert(offsetof(CCalibration, requestBox) + offsetof(CalibrationRequestBox, result) ==
              0x2C0);
static_assert(offsetof(CCalibration, requestBox) +
                  offsetof(CalibrationRequestBox, targetDurationMs) ==
              0x2C8);
static_assert(offsetof(CCalibration, requestBox) +
                  offsetof(CalibrationRequestBox, screenWidthPix) ==
              0x2D0);
static_assert(offsetof(CCalibration, requestBox) +
                  offsetof(CalibrationRequestBox, screenHeightPix) ==
              0x2D4);
static_assert(offsetof(CCalibration, requestBox) + offsetof(CalibrationRequestBox, command) ==
              0x2D8);
static_assert(offsetof(CalibrationRequestBox, requestPending) == 20);
static_assert(offsetof(CalibrationRequestBox, requestAnswered) == 68);
static_assert(offsetof(CalibrationRequestBox, requestLast) == 92);

// Whole-value access to the fields that other processes touch. Relaxed: each is one word that
// stands alone.
template <typename T>
T loadShared(const T& field) {
  return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}
template <typename T>
void storeShared(T& field, T value) {
  std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

// Subtracts (dx, dy) from the bias of both applied calibrations; safe from any process and
// thread (wraps around at the int32 range as two's complement, never undefined).
inline void subtractAppliedBias(CCalibration& object, std::int32_t dxPix, std::int32_t dyPix) {
  for (EyeCalibrationRecord& eye : object.applied) {
    std::atomic_ref<std::int32_t>(eye.biasXPix).fetch_sub(dxPix, std::memory_order_relaxed);
    std::atomic_ref<std::int32_t>(eye.biasYPix).fetch_sub(dyPix, std::memory_order_relaxed);
  }
}
