// The cursor's one decision for a frame: whether it follows the gaze and where it goes. The frame
// thread takes it as soon as the frame is processed and moves the cursor itself, so the pointer
// never waits for the window's thread; the window is handed the frame with the decision in it.
//
// The window's own conditions come in as WindowCursorState (what the main window shows and holds:
// Play/Pause, the magnifier, a tool that parks the cursor, the Play/Pause button's place), the
// frame's as its FrameState (image, cursor-move flag, tracking state, dwell progress, gaze). For a
// frame with an image whose cursor-move flag is set:
//   1. With eye control paused, only the Play/Pause button of the view shown may be looked at:
//      a gaze anywhere else clears the cursor-move and click flags and the cursor stays.
//   2. In dwell mode with the dwell point kept where the dwell began (feature AC304), the cursor
//      stays from a dwell progress of 0.4 on.
//   3. Without both eyes tracked (tracking state 2) the cursor stays.
//   4. A tool that parks the cursor holds it at its park point; the open magnifier holds it
//      where it is; otherwise it goes to the gaze point (only while cursor movement is enabled).
// Passing 1 to 3 marks the frame gazeFollowed (zoom box 1 follows the gaze).
//
// Threads: a pure function; any thread.
#pragma once

#include <SondrelAPI/CalibrationTypes.h>

#include <cstdint>

#include "FrameState.h"
#include "PixRect.h"

namespace vistrel {

// What the main window knows that decides the cursor; published by its thread.
struct WindowCursorState {
  bool eyeControlOn = false;   // Play/Pause shows play (the window's mirror of eye control)
  bool magnifierOpen = false;  // the cursor stays under the magnifier
  bool parked = false;         // a tool armed by its button, or the Zoom tool, parks the cursor
  LPoint parkPoint{};          // where it is parked, screen pixels
  // The Play/Pause button of the view shown, on the screen; empty while no view shows one.
  PixRect playPause{};
  // The window has work of its own in every frame (zoom box 1 follows the gaze, the
  // user-distance bar is smoothed frame by frame): no frame of it is quiet.
  bool everyFrame = false;

  bool operator==(const WindowCursorState&) const = default;
};

// The options and feature the decision follows.
struct CursorRules {
  std::int32_t clickMethod = 0;  // Click_Method: 2 dwell
  bool movementEnabled = false;  // Processing_EnableCursorMovement
  bool dwellPointStays = false;  // AC304: a dwell click goes where the dwell began
};

struct CursorVerdict {
  bool move = false;  // move the cursor to `to`
  LPoint to{};
};

// Decides the frame's cursor; may clear frame.cursorMove and frame.click (step 1) and sets
// frame.gazeFollowed.
CursorVerdict DecideCursor(FrameState& frame, const CursorRules& rules,
                           const WindowCursorState& window);

}  // namespace vistrel
