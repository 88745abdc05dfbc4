// Loading and unloading the exchange library in a process: the one ExchangeState object is built
// by the loader when the library is loaded (before any client code runs) and is never destroyed;
// when the library is unloaded or the process exits, only unload() runs.
#include "ExchangeState.h"

#include <string>

#include "AutoMutex.h"
#include "CalibrationRequestClient.h"
#include "CalibrationSlot.h"
#include "ImageExchange.h"
#include "MessageRing.h"
#include "NamedObjectNames.h"
#include "calibration/NoDestructor.h"

namespace {

std::string guardName(Guard guard) {
  switch (guard) {
    case Guard::ClickingOptions:
      return kClickingOptMutexName;
    case Guard::CalibrationOptions:
      return kCalibrationOptMutexName;
    case Guard::ProcessingOptions:
      return kProcessingOptMutexName;
    case Guard::CameraOptions:
      return kCameraOptMutexName;
    case Guard::ToolbarOptions:
      return kToolbarOptMutexName;
    case Guard::OptionsChangedFlag:
      return kOptChangedFlagMutexName;
    case Guard::CustomGpio:
      return kCustomGpioMutexName;
    case Guard::FocusAndDistance:
      return kFocusAndDistanceMutexName;
    case Guard::MessageBuffer:
      return std::string(kAutoMutexPrefix) + kMessageBufferName;
    case Guard::DoubleBuffer:
      return std::string(kAutoMutexPrefix) + kDoubleBufferName;
    case Guard::LongBuffer:
      return std::string(kAutoMutexPrefix) + kLongBufferName;
    case Guard::Count:
      break;
  }
  return {};
}

}  // namespace

ExchangeState::ExchangeState() {
  try {
    section_ = platform::SharedSection::createOrOpen(kSharedBlockName, sizeof(SharedBlock));
    if (section_.isValid()) {
      block_ = reinterpret_cast<SharedBlock*>(section_.data());
      if (section_.createdNew()) buildBlock(PixelSlots::AlreadyZero);
    }
    // The scoped mutexes of the ring and the value slots are opened once here rather than at
    // every call: the same objects, without a shared-memory open per message.
    for (std::size_t i = 0; i < guards_.size(); ++i) {
      guards_[i] = platform::NamedMutex::createOrOpen(guardName(static_cast<Guard>(i)));
    }
  } catch (...) {
    // Out of memory while naming objects: the library still loads, with what it has.
  }
}

void ExchangeState::unload() {
  if (block_ != nullptr && isInternal()) {
    AutoMutex lock(mutex(Guard::MessageBuffer), kBufferWait);
    if (lock.acquired()) pushMessage(*block_, MsgTemplate{DllMsg_MainWindowState, 0, 0});
  }
  // Nothing uses this handle of the image event after the block was built; closing it leaves
  // the image exchange's own handle as this process's only one, so its name can go.
  imageEvent_ = platform::NamedEvent();
  unloadImageExchange();
  // No name outlives the process: each goes when this process is its object's last user.
  section_.removeNameIfLastUser();
  for (platform::NamedMutex& guard : guards_) guard.removeNameIfLastUser();
  trackerMutex_.removeNameIfLastUser();
  removeCalibrationNames();
}

bool ExchangeState::becomeTracker() {
  std::lock_guard<std::mutex> lock(trackerLock_);
  platform::NamedMutex tracker = platform::NamedMutex::createOrOpen(kTrackerMutexName);
  if (tracker.status() != platform::OpenStatus::Created) return false;
  trackerMutex_ = std::move(tracker);
  setInternal(true);
  if (block_ != nullptr) buildBlock(PixelSlots::Clear);
  return true;
}

void ExchangeState::buildBlock(PixelSlots pixels) {
  resetSharedBlock(*block_, pixels);
  imageEvent_ = platform::NamedEvent::createOrOpen(kImageEventName, platform::EventReset::Auto,
                                                   /*initiallySet=*/false);
  block_->imageEvent = imageEvent_.isValid() ? 1 : 0;
  constructCalibrationInPlace(*block_);
}

namespace {

NoDestructor<ExchangeState> g_exchangeState;

// Runs the unload step when the library is unloaded or the process exits.
struct UnloadAtExit {
  ~UnloadAtExit() { g_exchangeState->unload(); }
} g_unloadAtExit;

}  // namespace

ExchangeState& exchangeState() { return g_exchangeState.get(); }
