// The command ring's push, pop and peek. The indices live in memory that any process can write,
// so each one is brought into 0..29 before it is used.
#include "MessageRing.h"

#include "SlotIndex.h"

namespace {

std::int32_t ringIndex(std::int32_t index) { return wrapIndex(index, kRingEntries); }

}  // namespace

bool peekMessage(SharedBlock& block, MsgTemplate& message) {
  const std::int32_t read = ringIndex(block.ringReadIndex);
  if (read == ringIndex(block.ringWriteIndex)) {
    message = MsgTemplate{0, 0, 0};
    return false;
  }
  message = block.ring[read];
  return true;
}

bool popMessage(SharedBlock& block, MsgTemplate& message) {
  if (!peekMessage(block, message)) return false;
  block.ringReadIndex = ringIndex(ringIndex(block.ringReadIndex) + 1);
  return true;
}

void pushMessage(SharedBlock& block, const MsgTemplate& message) {
  const std::int32_t write = ringIndex(block.ringWriteIndex);
  block.ring[write] = message;
  const std::int32_t next = ringIndex(write + 1);
  if (next == ringIndex(block.ringReadIndex)) {
    MsgTemplate dropped;
    popMessage(block, dropped);
  }
  block.ringWriteIndex = next;
}

bool takeMessageWithId(SharedBlock& block, std::int32_t firstId, std::int32_t lastId,
                       MsgTemplate& message) {
  const std::int32_t write = ringIndex(block.ringWriteIndex);
  for (std::int32_t at = ringIndex(block.ringReadIndex); at != write; at = ringIndex(at + 1)) {
    if (block.ring[at].id < firstId || block.ring[at].id > lastId) continue;
    message = block.ring[at];
    // The later messages move one place back; the write index follows them.
    for (std::int32_t next = ringIndex(at + 1); next != write; next = ringIndex(next + 1)) {
      block.ring[at] = block.ring[next];
      at = next;
    }
    block.ringWriteIndex = at;
    return true;
  }
  message = MsgTemplate{0, 0, 0};
  return false;
}
