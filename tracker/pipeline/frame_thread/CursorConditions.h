// The main window's cursor conditions as the frame thread reads them, and the window's hold on
// the cursor. The window's thread publishes what it shows and holds (WindowCursorState) whenever
// it may have changed; the frame thread reads the latest for every frame without waiting. A
// click sequence of the window (a move, a button, its waits, a drag's two ends) holds the cursor:
// meanwhile the frame thread moves none, so every step lands where the window put it.
//
// Threads: Publish and HoldCursor on the window's thread; Read and TryTakeCursor on the frame
// thread; AwaitMovesOf before either runs. Each published word is atomic: a read may mix an older rectangle with newer flags, never
// a torn value, and the park point is published before the flag that says it is in use.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "CursorDecision.h"
#include "FrameThreadLinks.h"

namespace vistrel {

class CursorConditions {
 public:
  CursorConditions() = default;
  CursorConditions(const CursorConditions&) = delete;
  CursorConditions& operator=(const CursorConditions&) = delete;

  // Window's thread: the conditions as they are now. Screen coordinates beyond 16 bits are cut
  // to them (X11's own coordinate range).
  void Publish(const WindowCursorState& state);
  // Frame thread: the latest published conditions; before the first publication eye control is
  // off and no Play/Pause button is shown, so the cursor stays.
  WindowCursorState Read() const;

  // Window's thread: while the returned lock is held, the frame thread moves no cursor, and the
  // frame thread's last move has been taken by the system (AwaitMovesOf), so the window's own
  // move and click, sent on another connection, land after it. Waits at most for a move in
  // progress and its receipt (one round trip to the X server). Holds nest (a click sequence that
  // clears the tools, which may release a button).
  std::unique_lock<std::recursive_mutex> HoldCursor();
  // Before the frame thread starts: the cursor whose moves a hold waits for; null: none.
  void AwaitMovesOf(FrameCursor* cursor) { movedCursor_ = cursor; }
  // Frame thread: owns the lock when the window does not hold the cursor; move only then.
  std::unique_lock<std::recursive_mutex> TryTakeCursor() {
    return std::unique_lock(cursor_, std::try_to_lock);
  }

 private:
  std::atomic<std::uint32_t> flags_{0};
  std::atomic<std::uint64_t> parkPoint_{0};
  std::atomic<std::uint64_t> playPause_{0};
  std::recursive_mutex cursor_;
  FrameCursor* movedCursor_ = nullptr;
};

}  // namespace vistrel
