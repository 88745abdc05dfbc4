// The numbered action queues and the routes into them: each queue holds one-shot actions in order
// and a default action; event kinds and virtual keys are routed to a queue (0 = none). A gesture
// takes the front one-shot action, or performs the default, which stays.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <mutex>

#include "hakmar/HakmarVocabulary.h"

namespace hakmar {

// Thread-safe. Queue numbers 1 to kHakmarQueueCount; every function refuses others with
// HAKMAR_INVALID_ARGUMENT (routes also accept 0).
class ActionQueues {
 public:
  int enqueue(int queue, Hakmar_Action action);
  int setDefault(int queue, Hakmar_Action action);
  int pushFront(int queue, Hakmar_Action action);
  // Puts the one-shot action taken last back in front (HAKMAR_OK) or gives DO_NOTHING
  // (HAKMAR_NOTHING_NEW) when the last take performed the default or nothing was taken.
  int restoreLast(int queue, Hakmar_Action& action);
  int peek(int queue, Hakmar_Action& action) const;
  int flush(int queue);
  // The action of the next gesture, taken from the queue; DO_NOTHING for queue 0 or an empty
  // queue without default.
  Hakmar_Action take(int queue);
  // peek() for a routed queue; DO_NOTHING for queue 0.
  Hakmar_Action next(int queue) const;

  int setEventQueue(Hakmar_Event event, int queue);
  int eventQueue(Hakmar_Event event) const;
  int setVKeyQueue(VKeyCode key, int queue);
  int vkeyQueue(VKeyCode key) const;
  // The keys routed to a queue.
  std::map<VKeyCode, int> vkeyRoutes() const;

 private:
  struct Queue {
    std::deque<Hakmar_Action> oneShot;
    Hakmar_Action defaultAction = DO_NOTHING;
    bool lastTakenWasOneShot = false;
    Hakmar_Action lastTaken = DO_NOTHING;
  };
  static bool isQueue(int queue) { return queue >= 1 && queue <= kHakmarQueueCount; }
  static bool isRoute(int queue) { return queue >= 0 && queue <= kHakmarQueueCount; }
  Hakmar_Action front(const Queue& q) const;

  mutable std::mutex mutex_;
  std::array<Queue, kHakmarQueueCount + 1> queues_;  // index 0 unused
  std::map<int, int> eventRoutes_;
  std::map<VKeyCode, int> vkeyRoutes_;
};

}  // namespace hakmar
