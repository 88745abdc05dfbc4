// The client switches read on a thread of their own (see ClientSwitchReader.h).
#include "ClientSwitchReader.h"

#include <utility>

namespace vistrel {

ClientSwitchReader::ClientSwitchReader(Read read)
    : read_(std::move(read)), thread_([this] { Run(); }) {}

ClientSwitchReader::~ClientSwitchReader() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // stopping_ is set under the lock, so Run's wait predicate cannot miss it between checking and
    // sleeping.
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

ClientSwitchReader::Switches ClientSwitchReader::Values(std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  // While a read is busy, this returns last_ at once and never waits.
  if (!busy_) {
    busy_ = true;
    requested_ = true;
    // wanted is the count after this read: with finished_ at 4, the wait ends once it reaches 5.
    const std::uint64_t wanted = finished_ + 1;
    changed_.notify_all();
    changed_.wait_for(lock, wait, [&] { return finished_ >= wanted; });
  }
  return last_;
}

void ClientSwitchReader::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return requested_ || stopping_; });
    if (stopping_) return;
    requested_ = false;
    // The read runs unlocked, so Values can return last_ while a read is blocked.
    lock.unlock();
    Switches read{};
    const bool ok = read_(read);
    lock.lock();
    // A failed read leaves last_ as it was.
    if (ok) last_ = read;
    busy_ = false;
    ++finished_;
    changed_.notify_all();
  }
}

}  // namespace vistrel
