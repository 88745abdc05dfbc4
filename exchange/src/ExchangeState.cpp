// Loading and unloading the exchange library in a process: the one ExchangeState object is built
// by the loader when the library is loaded (before any client code runs) and is never destroyed;
// when the library is unloaded or the process exits, only unload() runs.
#include "ExchangeState.h"

#include <cstdlib>
#include <string>

#include "AutoMutex.h"
#include "CalibrationRequestClient.h"
#include "CalibrationSlot.h"
#include "ImageExchange.h"
#include "MessageRing.h"
#include "NamedObjectNames.h"
#include "calibration/ExchangeLog.h"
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
    case Guard::ClickRegistration:
      return kClickRegistrationMutexName;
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

// Tells the log about a named object that was refused as another user's.
template <typename Object>
void logIfRefused(const Object& object, const std::string& what) {
  if (object.status() == platform::OpenStatus::ForeignObject) {
    logExchange(what + " is not used: " + object.refusal());
  }
}

}  // namespace

ExchangeState::ExchangeState() {
  try {
    // The guards come first, so that the first mapper builds the block under them like the
    // tracker does: a process that joins in between waits rather than seeing it half built.
    // The scoped mutexes of the ring and the value slots are opened once here rather than at
    // every call: the same objects, without a shared-memory open per message.
    for (std::size_t i = 0; i < guards_.size(); ++i) {
      const std::string name = guardName(static_cast<Guard>(i));
      guards_[i] = platform::NamedMutex::createOrOpen(name);
      logIfRefused(guards_[i], "The guard " + name);
    }
    section_ = platform::SharedSection::createOrOpen(kSharedBlockName, sizeof(SharedBlock));
    logIfRefused(section_, "The shared block");
    if (section_.isValid()) {
      block_ = reinterpret_cast<SharedBlock*>(section_.data());
      if (section_.createdNew()) buildBlock(PixelSlots::AlreadyZero);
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
  // This process is the tracker already: asked again, it still is (the mark is its own).
  if (trackerMutex_.isValid()) return true;
  platform::NamedMutex tracker = platform::NamedMutex::createOrOpen(kTrackerMutexName);
  logIfRefused(tracker, "The tracker mark");
  if (tracker.status() != platform::OpenStatus::Created) return false;
  trackerMutex_ = std::move(tracker);
  setInternal(true);
  if (block_ != nullptr) buildBlock(PixelSlots::Clear);
  return true;
}

void ExchangeState::buildBlock(PixelSlots pixels) {
  // A client may be in the middle of a push or a write: each guarded part is reset only while
  // this process owns its guard, as the exports change it.
  resetUnguardedParts(*block_, pixels);
  resetUnder(Guard::MessageBuffer, &resetRing);
  resetUnder(Guard::DoubleBuffer, &resetDoubles);
  resetUnder(Guard::LongBuffer, &resetLongs);
  resetUnder(Guard::FocusAndDistance, &resetFocusAndDistance);
  resetUnder(Guard::ClickRegistration, &resetClickRegistration);
  resetUnder(Guard::CustomGpio, &resetCustomGpio);
  imageEvent_ = platform::NamedEvent::createOrOpen(kImageEventName, platform::EventReset::Auto,
                                                   /*initiallySet=*/false);
  block_->imageEvent = imageEvent_.isValid() ? 1 : 0;
  constructCalibrationInPlace(*block_);
}

void ExchangeState::resetUnder(Guard guard, void (*reset)(SharedBlock&)) {
  const bool ring =
      guard == Guard::MessageBuffer || guard == Guard::DoubleBuffer || guard == Guard::LongBuffer;
  AutoMutex lock(mutex(guard), ring ? kBufferWait : kRecordWait);
  if (lock.acquired()) {
    reset(*block_);
  } else {
    logExchange("The shared block's part guarded by " + guardName(guard) +
                " was not cleared: another process held it");
  }
}

namespace {

NoDestructor<ExchangeState> g_exchangeState;

// Runs the unload step when the library is unloaded or the process exits, also through
// std::quick_exit (a program's fatal exit, which runs no destructors while its threads may still
// run): the names this process made go with it when it is their last user.
struct UnloadAtExit {
  UnloadAtExit() {
    std::at_quick_exit([] { g_exchangeState->unload(); });
  }
  ~UnloadAtExit() { g_exchangeState->unload(); }
} g_unloadAtExit;

}  // namespace

ExchangeState& exchangeState() { return g_exchangeState.get(); }
