// The numbered action queues and their routes.
#include "ActionQueues.h"

#include "hakmar/Hakmar.h"

namespace hakmar {

// A queue never grows without bound: a caller that keeps enqueueing without gestures to take the
// actions loses the oldest ones.
constexpr std::size_t kMaxOneShotActions = 256;

// At the cap the oldest action, at the front, is dropped, so the new one still goes last.
int ActionQueues::enqueue(int queue, Hakmar_Action action) {
  if (!isQueue(queue)) return HAKMAR_INVALID_ARGUMENT;
  std::lock_guard lock(mutex_);
  Queue& q = queues_[queue];
  if (q.oneShot.size() >= kMaxOneShotActions) q.oneShot.pop_front();
  q.oneShot.push_back(action);
  return HAKMAR_OK;
}

int ActionQueues::setDefault(int queue, Hakmar_Action action) {
  if (!isQueue(queue)) return HAKMAR_INVALID_ARGUMENT;
  std::lock_guard lock(mutex_);
  queues_[queue].defaultAction = action;
  return HAKMAR_OK;
}

// At the cap the back, the most recently enqueued action, is dropped, so the pushed action is
// always the next one taken.
int ActionQueues::pushFront(int queue, Hakmar_Action action) {
  if (!isQueue(queue)) return HAKMAR_INVALID_ARGUMENT;
  std::lock_guard lock(mutex_);
  Queue& q = queues_[queue];
  if (q.oneShot.size() >= kMaxOneShotActions) q.oneShot.pop_back();
  q.oneShot.push_front(action);
  return HAKMAR_OK;
}

// Only an action that the last take popped from the one-shot list comes back, and only once.
// Clearing the flag makes a second call give HAKMAR_NOTHING_NEW.
int ActionQueues::restoreLast(int queue, Hakmar_Action& action) {
  if (!isQueue(queue)) return HAKMAR_INVALID_ARGUMENT;
  std::lock_guard lock(mutex_);
  Queue& q = queues_[queue];
  if (!q.lastTakenWasOneShot) {
    action = DO_NOTHING;
    return HAKMAR_NOTHING_NEW;
  }
  q.oneShot.push_front(q.lastTaken);
  q.lastTakenWasOneShot = false;
  action = q.lastTaken;
  return HAKMAR_OK;
}

// Reads without taking and leaves the last-taken record alone, so a later restoreLast still refers
// to the last take.
int ActionQueues::peek(int queue, Hakmar_Action& action) const {
  if (!isQueue(queue)) return HAKMAR_INVALID_ARGUMENT;
  std::lock_guard lock(mutex_);
  action = front(queues_[queue]);
  return HAKMAR_OK;
}

// Clears only the one-shot actions. The default and the last-taken record stay, so restoreLast can
// still put an action back afterwards.
int ActionQueues::flush(int queue) {
  if (!isQueue(queue)) return HAKMAR_INVALID_ARGUMENT;
  std::lock_guard lock(mutex_);
  queues_[queue].oneShot.clear();
  return HAKMAR_OK;
}

// An empty list gives the default and clears the flag, so a default is never re-queued by
// restoreLast. Queue 0 or any out-of-range number gives DO_NOTHING without locking.
Hakmar_Action ActionQueues::take(int queue) {
  if (!isQueue(queue)) return DO_NOTHING;
  std::lock_guard lock(mutex_);
  Queue& q = queues_[queue];
  if (q.oneShot.empty()) {
    q.lastTakenWasOneShot = false;
    return q.defaultAction;
  }
  q.lastTaken = q.oneShot.front();
  q.lastTakenWasOneShot = true;
  q.oneShot.pop_front();
  return q.lastTaken;
}

Hakmar_Action ActionQueues::next(int queue) const {
  if (!isQueue(queue)) return DO_NOTHING;
  std::lock_guard lock(mutex_);
  return front(queues_[queue]);
}

// Callers hold mutex_.
Hakmar_Action ActionQueues::front(const Queue& q) const {
  return q.oneShot.empty() ? q.defaultAction : q.oneShot.front();
}

// Route 0 is stored as an entry, which eventQueue reads as no queue, the same as a missing entry.
// The event value itself is not checked.
int ActionQueues::setEventQueue(Hakmar_Event event, int queue) {
  if (!isRoute(queue)) return HAKMAR_INVALID_ARGUMENT;
  std::lock_guard lock(mutex_);
  eventRoutes_[event] = queue;
  return HAKMAR_OK;
}

int ActionQueues::eventQueue(Hakmar_Event event) const {
  std::lock_guard lock(mutex_);
  auto it = eventRoutes_.find(event);
  return it == eventRoutes_.end() ? 0 : it->second;
}

// Keys must be 1 to 0xFF. Route 0 erases the entry, so vkeyRoutes lists only keys that lead to a
// real queue.
int ActionQueues::setVKeyQueue(VKeyCode key, int queue) {
  if (!isRoute(queue) || key == 0 || key > 0xFF) return HAKMAR_INVALID_ARGUMENT;
  std::lock_guard lock(mutex_);
  if (queue == 0) {
    vkeyRoutes_.erase(key);
  } else {
    vkeyRoutes_[key] = queue;
  }
  return HAKMAR_OK;
}

int ActionQueues::vkeyQueue(VKeyCode key) const {
  std::lock_guard lock(mutex_);
  auto it = vkeyRoutes_.find(key);
  return it == vkeyRoutes_.end() ? 0 : it->second;
}

// Returns a copy made under the lock, so the caller iterates it without holding the mutex.
std::map<VKeyCode, int> ActionQueues::vkeyRoutes() const {
  std::lock_guard lock(mutex_);
  return vkeyRoutes_;
}

}  // namespace hakmar
