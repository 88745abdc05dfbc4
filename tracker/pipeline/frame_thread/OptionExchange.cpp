// The option pull and publish.
#include "OptionExchange.h"

#include <chrono>
#include <thread>

#include "ValidateOptions.h"

namespace vistrel {
namespace {

// Takes the mutex within timeoutMs. A plain try-lock polled every 50 microseconds: the holders
// keep it only for a copy of the block, and a timed lock goes through a call the thread checker
// does not see (it would report every unlock as one of an unlocked mutex).
std::unique_lock<std::timed_mutex> LockWithin(std::timed_mutex& mutex, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!mutex.try_lock()) {
    if (std::chrono::steady_clock::now() >= deadline) return {};
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  return std::unique_lock<std::timed_mutex>(mutex, std::adopt_lock);
}

}  // namespace

OptionExchange::OptionExchange(LiveOptions& live, std::timed_mutex& mutex,
                               OptionExchangeLinks links)
    : live_(live), mutex_(mutex), links_(std::move(links)) {}

bool OptionExchange::ReadRecords(LiveOptions& block) {
  SharedOptionRecords& records = *links_.records;
  bool complete = records.Get(block.clicking);
  complete = records.Get(block.calibration) && complete;
  complete = records.Get(block.processing) && complete;
  complete = records.Get(block.camera) && complete;
  complete = records.Get(block.toolbar) && complete;
  return complete;
}

bool OptionExchange::PullSharedOptions() {
  if (links_.records == nullptr) return false;
  std::unique_lock lock = LockWithin(mutex_, kPullWaitMs);
  if (!lock.owns_lock()) return false;
  if (!links_.records->TakeChangedFlag()) return false;

  const LiveOptions before = live_;
  LiveOptions pulled = live_;
  const bool complete = ReadRecords(pulled);
  ValidateOptions(pulled);
  live_ = pulled;
  lock.unlock();

  // A record that could not be read must not lose the client's change.
  if (!complete) links_.records->SetChangedFlag();

  if (links_.follower != nullptr) {
    links_.follower->ApplyProcessPriority(pulled.processing.Processing_ProcessPriority);
    links_.follower->ReapplyCameraOptions();
  }

  if (links_.target != nullptr) {
    if (pulled.toolbar.Toolbar_ButtonSizeX != before.toolbar.Toolbar_ButtonSizeX ||
        pulled.toolbar.Toolbar_ButtonSizeY != before.toolbar.Toolbar_ButtonSizeY) {
      links_.target->PostToTop(kToolbarOptionsChanged);
    }
    if (pulled.clicking.Click_Method != before.clicking.Click_Method) {
      links_.target->PostToTop(kClickMethodChanged);
    }
  }

  // The device is asked outside the lock; only the two values it reports are written back.
  if (links_.device != nullptr && links_.device->PullDeviceSettings(pulled)) {
    std::lock_guard relock(mutex_);
    live_.CustomParams_ImageProcAlgorithm = pulled.CustomParams_ImageProcAlgorithm;
    live_.CustomParams_ImageSource = pulled.CustomParams_ImageSource;
  }
  return true;
}

bool OptionExchange::PublishOptions() {
  if (links_.records == nullptr) return false;
  std::unique_lock lock = LockWithin(mutex_, kPublishWaitMs);
  if (!lock.owns_lock()) return false;
  SharedOptionRecords& records = *links_.records;
  records.Set(live_.clicking);
  records.Set(live_.calibration);
  records.Set(live_.processing);
  records.Set(live_.camera);
  records.Set(live_.toolbar);
  if (links_.device != nullptr) links_.device->PushDeviceSettings(live_);
  return true;
}

bool OptionExchange::TrySnapshot(LiveOptions& copy) const {
  std::unique_lock lock = LockWithin(mutex_, kPullWaitMs);
  if (!lock.owns_lock()) return false;
  copy = live_;
  return true;
}

LiveOptions OptionExchange::Snapshot() const {
  std::lock_guard lock(mutex_);
  return live_;
}

bool OptionExchange::Update(const std::function<void(LiveOptions&)>& change) {
  std::unique_lock lock = LockWithin(mutex_, kPublishWaitMs);
  if (!lock.owns_lock()) return false;
  change(live_);
  return true;
}

}  // namespace vistrel
