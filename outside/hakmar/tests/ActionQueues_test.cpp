// The action queues: what a gesture takes, what stays, what comes back, and the routes.
#include "ActionQueues.h"

#include <gtest/gtest.h>

#include "hakmar/Hakmar.h"

namespace hakmar {
namespace {

// Each take consumes the front one-shot, and pushFront jumps ahead of one-shots enqueued earlier.
// Once the one-shots run out, the default comes back on every take. Each peek matches the take
// that follows it, so peek leaves the queue as it is.
TEST(ActionQueues, OneShotActionsGoFirstThenTheDefaultStays) {
  ActionQueues queues;
  queues.setDefault(1, DO_LEFT_CLICK);
  queues.enqueue(1, DO_RIGHT_CLICK);
  queues.enqueue(1, DO_MIDDLE_CLICK);
  queues.pushFront(1, DO_CUSTOM_ACTION_2);
  const Hakmar_Action expected[] = {DO_CUSTOM_ACTION_2, DO_RIGHT_CLICK, DO_MIDDLE_CLICK,
                                    DO_LEFT_CLICK, DO_LEFT_CLICK};
  for (Hakmar_Action action : expected) {
    Hakmar_Action peeked = HAKMAR_NO_ACTION;
    ASSERT_EQ(queues.peek(1, peeked), HAKMAR_OK);
    EXPECT_EQ(peeked, action);
    EXPECT_EQ(queues.take(1), action);
  }
}

// An empty queue with no default still answers HAKMAR_OK. peek overwrites its out-parameter with
// DO_NOTHING, so the DO_LEFT_CLICK planted there beforehand must not survive.
TEST(ActionQueues, AnEmptyQueueWithoutDefaultPerformsNothing) {
  ActionQueues queues;
  Hakmar_Action peeked = DO_LEFT_CLICK;
  EXPECT_EQ(queues.peek(3, peeked), HAKMAR_OK);
  EXPECT_EQ(peeked, DO_NOTHING);
  EXPECT_EQ(queues.take(3), DO_NOTHING);

  queues.setDefault(3, DO_RIGHT_CLICK);
  // Setting DO_NOTHING as the default replaces the earlier DO_RIGHT_CLICK, so the queue behaves as
  // if it had no default.
  queues.setDefault(3, DO_NOTHING);  // "no default"
  EXPECT_EQ(queues.take(3), DO_NOTHING);
}

// flush drops the enqueued DO_RIGHT_CLICK, but the default of queue 2 is left in place.
TEST(ActionQueues, FlushEmptiesTheOneShotsAndKeepsTheDefault) {
  ActionQueues queues;
  queues.setDefault(2, DO_DOUBLE_LEFT_CLICK);
  queues.enqueue(2, DO_RIGHT_CLICK);
  queues.flush(2);
  EXPECT_EQ(queues.take(2), DO_DOUBLE_LEFT_CLICK);
}

// restoreLast puts back only a one-shot, and only the one taken most recently. The take after a
// restore yields it again, and the default follows.
TEST(ActionQueues, RestorePutsBackTheOneShotTakenLastOnly) {
  ActionQueues queues;
  queues.setDefault(1, DO_LEFT_CLICK);
  queues.enqueue(1, DO_SLD_A);
  ASSERT_EQ(queues.take(1), DO_SLD_A);

  Hakmar_Action restored = HAKMAR_NO_ACTION;
  EXPECT_EQ(queues.restoreLast(1, restored), HAKMAR_OK);
  EXPECT_EQ(restored, DO_SLD_A);
  EXPECT_EQ(queues.take(1), DO_SLD_A);
  EXPECT_EQ(queues.take(1), DO_LEFT_CLICK);

  // The default was taken last: nothing to put back, and a second restore changes nothing.
  EXPECT_EQ(queues.restoreLast(1, restored), HAKMAR_NOTHING_NEW);
  // A refused restore still writes DO_NOTHING into its out-parameter.
  EXPECT_EQ(restored, DO_NOTHING);
  EXPECT_EQ(queues.take(1), DO_LEFT_CLICK);
}

// Valid queue numbers run from 1 to kHakmarQueueCount. Every setter and peek refuses the rest with
// HAKMAR_INVALID_ARGUMENT, while take has no status to return and yields DO_NOTHING instead.
TEST(ActionQueues, QueueNumbersOutsideTheRangeAreRefused) {
  ActionQueues queues;
  Hakmar_Action action = HAKMAR_NO_ACTION;
  for (int queue : {0, -1, kHakmarQueueCount + 1}) {
    EXPECT_EQ(queues.enqueue(queue, DO_LEFT_CLICK), HAKMAR_INVALID_ARGUMENT) << queue;
    EXPECT_EQ(queues.setDefault(queue, DO_LEFT_CLICK), HAKMAR_INVALID_ARGUMENT) << queue;
    EXPECT_EQ(queues.peek(queue, action), HAKMAR_INVALID_ARGUMENT) << queue;
    EXPECT_EQ(queues.flush(queue), HAKMAR_INVALID_ARGUMENT) << queue;
    EXPECT_EQ(queues.take(queue), DO_NOTHING) << queue;
  }
  // The upper bound kHakmarQueueCount itself is accepted.
  EXPECT_EQ(queues.enqueue(kHakmarQueueCount, DO_LEFT_CLICK), HAKMAR_OK);
  EXPECT_EQ(queues.setEventQueue(HAKMAR_EVENT_DWELL, kHakmarQueueCount + 1),
            HAKMAR_INVALID_ARGUMENT);
  EXPECT_EQ(queues.setVKeyQueue(0x20, -1), HAKMAR_INVALID_ARGUMENT);
  // Key code 0x100 is refused even with the valid queue 1.
  EXPECT_EQ(queues.setVKeyQueue(0x100, 1), HAKMAR_INVALID_ARGUMENT);
}

// An event starts with route 0, and setting 0 again clears a route. Clearing the route of key 0x20
// removes it from vkeyRoutes entirely, rather than leaving an entry with queue 0.
TEST(ActionQueues, RoutesAreSetAndCleared) {
  ActionQueues queues;
  EXPECT_EQ(queues.eventQueue(HAKMAR_EVENT_BLINK), 0);
  queues.setEventQueue(HAKMAR_EVENT_BLINK, 1);
  queues.setVKeyQueue(0x20, 1);
  EXPECT_EQ(queues.eventQueue(HAKMAR_EVENT_BLINK), 1);
  EXPECT_EQ(queues.vkeyQueue(0x20), 1);
  queues.setEventQueue(HAKMAR_EVENT_BLINK, 0);
  queues.setVKeyQueue(0x20, 0);
  EXPECT_EQ(queues.eventQueue(HAKMAR_EVENT_BLINK), 0);
  EXPECT_EQ(queues.vkeyQueue(0x20), 0);
  EXPECT_TRUE(queues.vkeyRoutes().empty());
}

// 1000 right clicks are enqueued, then one middle click. The middle click comes out after fewer
// than 1001 takes, so the queue dropped some of its oldest one-shots.
TEST(ActionQueues, AQueueFedWithoutGesturesKeepsItsNewestActions) {
  ActionQueues queues;
  for (int i = 0; i < 1000; ++i) queues.enqueue(1, DO_RIGHT_CLICK);
  queues.enqueue(1, DO_MIDDLE_CLICK);
  int taken = 0;
  Hakmar_Action last = HAKMAR_NO_ACTION;
  while ((last = queues.take(1)) != DO_NOTHING) {
    ++taken;
    if (last == DO_MIDDLE_CLICK) break;
  }
  EXPECT_EQ(last, DO_MIDDLE_CLICK);
  EXPECT_LT(taken, 1001);
}

}  // namespace
}  // namespace hakmar
