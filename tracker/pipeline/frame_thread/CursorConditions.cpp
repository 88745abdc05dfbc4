// The window's cursor conditions in three atomic words (see CursorConditions.h).
#include "CursorConditions.h"

namespace vistrel {
namespace {

constexpr std::uint32_t kEyeControlOn = 1u << 0;
constexpr std::uint32_t kMagnifierOpen = 1u << 1;
constexpr std::uint32_t kParked = 1u << 2;
constexpr std::uint32_t kEveryFrame = 1u << 3;

// Puts high in the upper 32 bits and low in the lower; going through uint32_t first stops a
// negative low from sign-extending over high, so (5, -1) packs as 0x00000005FFFFFFFF and Read gets
// -1 back from the low half.
std::uint64_t Pack32(std::int32_t high, std::int32_t low) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32) |
         static_cast<std::uint32_t>(low);
}

// Keeps only the low 16 bits of each edge, with left in the top field; an edge beyond the int16
// range wraps, so 70000 comes back as 4464.
std::uint64_t Pack16(const PixRect& r) {
  const auto field = [](std::int32_t v, int shift) {
    return static_cast<std::uint64_t>(static_cast<std::uint16_t>(v)) << shift;
  };
  return field(r.left, 48) | field(r.top, 32) | field(r.right, 16) | field(r.bottom, 0);
}

// Sign-extends the 16-bit field, so an edge stored as 0xFFFF reads back as -1.
std::int32_t Field16(std::uint64_t word, int shift) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(word >> shift));
}

}  // namespace

void CursorConditions::Publish(const WindowCursorState& state) {
  parkPoint_.store(Pack32(state.parkPoint.x, state.parkPoint.y), std::memory_order_relaxed);
  playPause_.store(Pack16(state.playPause), std::memory_order_relaxed);
  const std::uint32_t flags = (state.eyeControlOn ? kEyeControlOn : 0u) |
                              (state.magnifierOpen ? kMagnifierOpen : 0u) |
                              (state.parked ? kParked : 0u) |
                              (state.everyFrame ? kEveryFrame : 0u);
  // Stored last, with release: the park point and rectangle stored above are seen by any Read that
  // acquires these flags.
  flags_.store(flags, std::memory_order_release);
}

// Locks before waiting, so the frame thread's TryTakeCursor fails and it sends no new move while
// earlier moves are awaited.
std::unique_lock<std::recursive_mutex> CursorConditions::HoldCursor() {
  std::unique_lock hold(cursor_);
  // The frame thread's move was sent on its own connection and may still be on its way; the
  // window's requests go on another, and the server orders requests only within one.
  if (movedCursor_ != nullptr) movedCursor_->AwaitMoves();
  // The lock moves to the caller; the cursor stays held until the caller's lock is destroyed.
  return hold;
}

WindowCursorState CursorConditions::Read() const {
  WindowCursorState state;
  // Acquire pairs with Publish's release store, so the park point read next is at least as new as
  // the one published with these flags.
  const std::uint32_t flags = flags_.load(std::memory_order_acquire);
  state.eyeControlOn = (flags & kEyeControlOn) != 0;
  state.magnifierOpen = (flags & kMagnifierOpen) != 0;
  state.parked = (flags & kParked) != 0;
  state.everyFrame = (flags & kEveryFrame) != 0;
  const std::uint64_t park = parkPoint_.load(std::memory_order_relaxed);
  // x in the upper half and y in the lower, the order Pack32 was given in Publish.
  state.parkPoint = {static_cast<std::int32_t>(park >> 32), static_cast<std::int32_t>(park)};
  const std::uint64_t rect = playPause_.load(std::memory_order_relaxed);
  state.playPause = {Field16(rect, 48), Field16(rect, 32), Field16(rect, 16), Field16(rect, 0)};
  return state;
}

}  // namespace vistrel
