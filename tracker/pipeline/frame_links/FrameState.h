// One frame's results as the frame thread hands them to the window on top of the window stack:
// a copy, so the user interface never reads the frame thread's own state.
#pragma once

#include <SondrelAPI/CalibrationTypes.h>

#include <cstdint>

namespace vistrel {

struct FrameState {
  bool imageReady = false;        // the camera delivered an image this frame
  LPoint gaze{};                  // the gaze point, screen pixels
  bool cursorMove = false;        // the cursor may move this frame
  bool click = false;             // the pending click may be executed this frame
  std::int32_t pendingClick = 0;  // 0 none, 1 blink primary, 2 blink secondary, 3 dwell
  std::int32_t blinkState = 0;
  std::int32_t previousBlinkState = 0;
  double dwellProgress = 0.0;
  LPoint dwellStartPoint{};
  std::int32_t trackingState = 0;  // 2: eyes found
  double focus = 0.0;
  double distanceCm = 0.0;
  // The frame thread's cursor decision (CursorDecision): the frame passed the cursor's
  // conditions, so the cursor went to the gaze point or stays held at the park point or under
  // the magnifier; zoom box 1 follows the gaze then.
  bool gazeFollowed = false;
  // The frames this hand-over stands for: itself and the quiet frames before it that were given
  // to no window (FrameTarget::SkipsQuietFrames), so that what counts frames still counts them.
  std::int32_t frames = 1;
};

}  // namespace vistrel
