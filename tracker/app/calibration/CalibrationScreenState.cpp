// The process-wide state of the calibration screens that the frame thread reads.
#include "CalibrationScreenState.h"

#include <mutex>

namespace vistrel {
namespace {

std::mutex& StateMutex() {
  static std::mutex mutex;
  return mutex;
}

CalibrationRecording& State() {
  static CalibrationRecording state;
  return state;
}

}  // namespace

CalibrationRecording CurrentCalibrationRecording() {
  std::lock_guard lock(StateMutex());
  return State();
}

void SetCalibrationRecording(bool recording) {
  std::lock_guard lock(StateMutex());
  State().recording = recording;
}

void SetCalibrationTarget(bool onScreen, LPoint position) {
  std::lock_guard lock(StateMutex());
  if (onScreen) {
    State().target = position;
  } else {
    State().target.reset();
  }
}

}  // namespace vistrel
