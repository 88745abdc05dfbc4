// The waiting events and the brief wait of Hakmar_Get_Event_Data.
#include "EventQueue.h"

namespace hakmar {
namespace {

// Only a move that carries no action and no progress counts as plain, so a move with a dwell's
// progress or a click is never folded into another.
bool isPlainMove(const HakmarEventRecord& r) {
  return r.event == HAKMAR_EVENT_MOVE && r.action == HAKMAR_NO_ACTION &&
         r.progress == kHakmarProgressNone;
}

}  // namespace

void EventQueue::push(const HakmarEventRecord& record) {
  {
    std::lock_guard lock(mutex_);
    // Folding happens only when the newest waiting event is itself a plain move of the same
    // source. A move queued behind a click, or behind another source's move, is appended instead,
    // which keeps the order of events around it.
    if (isPlainMove(record) && !events_.empty() && isPlainMove(events_.back()) &&
        events_.back().source == record.source) {
      events_.back() = record;
    } else {
      // Dropping the oldest keeps the queue at kCapacity events at most.
      if (events_.size() >= kCapacity) events_.pop_front();
      events_.push_back(record);
    }
  }
  // Notifying after the lock is released lets the woken reader take the mutex at once.
  arrived_.notify_one();
}

bool EventQueue::pop(HakmarEventRecord& record, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The predicate guards against spurious wakeups. A false result means the whole timeout passed
  // with the queue still empty.
  if (!arrived_.wait_for(lock, timeout, [this] { return !events_.empty(); })) return false;
  record = events_.front();
  events_.pop_front();
  return true;
}

std::size_t EventQueue::size() {
  std::lock_guard lock(mutex_);
  return events_.size();
}

void EventQueue::clear() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

}  // namespace hakmar
