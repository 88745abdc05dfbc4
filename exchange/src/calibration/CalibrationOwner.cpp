// Building this process's calibration engine over the block's calibration slot, and finding it
// again for the exports.
#include "CalibrationOwner.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "NamedObjectNames.h"
#include "NoDestructor.h"
#include "ScreenSize.h"
#include "SharedBlock.h"
#include "platform/Clock.h"
#include "platform/NamedSemaphore.h"

namespace {

// Function-local statics: the block is built while the library loads, from another file's
// global, so nothing here may depend on the order of global construction.
struct OwnerState {
  std::mutex lock;
  std::vector<std::unique_ptr<CalibrationEngine>> engines;  // every one built; the last is current
  std::atomic<CalibrationEngine*> current{nullptr};
  platform::NamedSemaphore requestSemaphore;
  std::atomic<bool> active{false};
};

// Never destroyed: the tracker's frame thread may still map eye vectors while the process exits.
OwnerState& ownerState() {
  static NoDestructor<OwnerState> state;
  return state.get();
}

CalibrationEnvironment libraryEnvironment() {
  CalibrationEnvironment environment;
  environment.nowMs = [] { return platform::nowMs(); };
  environment.screenSizePix = [] {
    const ScreenPixels screen = currentScreenPixels();
    return LPoint{screen.widthPix, screen.heightPix};
  };
  environment.displayWidthMm = kDisplayWidthMm;
  environment.displayHeightMm = kDisplayHeightMm;
  environment.requestAnswered = [] {
    platform::NamedSemaphore::openExisting(kCalibrationSemaphoreName).release(1);
  };
  return environment;
}

}  // namespace

CCalibration& calibrationObject(SharedBlock& block) {
  static_assert(sizeof(CCalibration) == kCalibrationBytes);
  static_assert(alignof(CCalibration) <= 8);
  return *std::launder(reinterpret_cast<CCalibration*>(block.calibration));
}

void buildCalibrationEngine(SharedBlock& block) {
  OwnerState& state = ownerState();
  std::lock_guard<std::mutex> guard(state.lock);
  state.current.store(nullptr);
  try {
    state.engines.reserve(state.engines.size() + 1);
    state.engines.push_back(
        std::make_unique<CalibrationEngine>(calibrationObject(block), libraryEnvironment()));
    state.current.store(state.engines.back().get());
    state.requestSemaphore =
        platform::NamedSemaphore::createOrOpen(kCalibrationSemaphoreName, 1, 1);
  } catch (...) {
    // No memory: the library still loads; the calibration functions answer their failures.
  }
}

CalibrationEngine* ownedCalibrationEngine() {
  CalibrationEngine* engine = ownerState().current.load();
  return engine != nullptr && engine->ownedByThisProcess() ? engine : nullptr;
}

void removeCalibrationSemaphoreName() {
  OwnerState& state = ownerState();
  std::lock_guard<std::mutex> guard(state.lock);
  state.requestSemaphore.removeNameIfLastUser();
}

void setCalibrationActive(bool active) { ownerState().active.store(active); }
bool calibrationActive() { return ownerState().active.load(); }
