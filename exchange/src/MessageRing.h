// The command ring in the shared block: 30 messages, read and write index, at most 29 pending.
// These functions take no lock; the callers hold the ring's scoped mutex.
#pragma once

#include "SharedBlock.h"

// Appends `message`; when the ring is full the oldest message is dropped first.
void pushMessage(SharedBlock& block, const MsgTemplate& message);
// Takes the oldest message into `message`: true, or false with {0, 0, 0} when the ring is empty.
bool popMessage(SharedBlock& block, MsgTemplate& message);
// Copies the oldest message without taking it: true, or false with {0, 0, 0} when empty.
bool peekMessage(SharedBlock& block, MsgTemplate& message);
// Takes the oldest message whose id lies in firstId..lastId into `message`, closing the gap so
// that every other message stays pending in its order: true, or false with {0, 0, 0} when no
// such message is pending.
bool takeMessageWithId(SharedBlock& block, std::int32_t firstId, std::int32_t lastId,
                       MsgTemplate& message);
