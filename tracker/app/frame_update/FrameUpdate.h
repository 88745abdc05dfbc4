// The main dialog's per-frame update: once a processed frame, while the frame thread waits in its
// hand-over, it takes up the frame thread's cursor decision (the frame thread has moved the cursor
// already: CursorDecision), gives the blink feedback, executes the click
// the click engine left pending (through the magnifier, the Eye Tools' one-shot tools and the
// two-step drags), draws the camera image and the user-distance bar and refreshes the status
// text. Windows opened over the main dialog call the same cursor, feedback and click operations.
//
// Ownership: uses the surface, the mouse input, the tool state and the shared flags given to it,
// which must outlive it.
// Threads: user-interface thread only.
#pragma once

#include <SondrelAPI/CalibrationTypes.h>

#include <cstdint>
#include <string>

#include "CursorConditions.h"
#include "EyeToolState.h"
#include "FrameActions.h"
#include "FrameState.h"
#include "LiveOptions.h"
#include "MainDialogSurface.h"
#include "MouseInput.h"

namespace vistrel {

// What the update reads besides the frame; all references outlive the update.
struct FrameUpdateLinks {
  MainDialogSurface* surface = nullptr;
  MouseInput* mouse = nullptr;
  EyeToolState* tools = nullptr;
  const LiveOptions* options = nullptr;
  std::int32_t* eyeControlFlag = nullptr;  // the shared eye-control flag (the check box)
  bool* eyeControlOn = nullptr;            // the dialog's mirror of it (Play/Pause)
  std::int32_t* magnifierClicked = nullptr;
  bool AC304 = false;  // the click goes where the dwell began
  // The client's click registration, read before each click; null: none.
  ClickRegistrationSource* registration = nullptr;
  std::string liveImagePrefix;  // the status text's beginning
  // Where a click sequence holds the cursor against the frame thread's moves; null: nothing to
  // hold (no frame thread moves the cursor).
  CursorConditions* cursor = nullptr;
};

class FrameUpdate final : public FrameActions {
 public:
  explicit FrameUpdate(FrameUpdateLinks links);

  // The whole update of one frame (the main dialog's handler of the frame message).
  void OnFrameUpdate(const FrameState& frame);

  // The three operations other windows call; they may clear the frame's flags. The cursor's own
  // move was the frame thread's: MoveCursorToGaze keeps a click with eye control paused for a
  // Play/Pause button really under the gaze (another window may cover the button's place) and
  // moves zoom box 1 with a frame whose gaze the cursor followed.
  void MoveCursorToGaze(FrameState& frame) override;
  void GiveClickFeedback(const FrameState& frame) override;
  void ExecutePendingClick(const FrameState& frame) override;
  // kPlainLeftClick or kDoubleLeftClick when no tool is armed; the armed tool's step otherwise
  // (and for any other kind only that).
  void ExecuteClickAt(std::int32_t kind, LPoint target, LPoint gaze);

  // All tools idle; a left button that a drag holds down is released first. Clicks and the
  // release hold the cursor against the frame thread's moves while they run.
  void ClearTools(LPoint gaze);

  // The user-distance bar's level after one frame, smoothed against the previous level, and
  // its marker colour.
  static double NextDistanceLevel(double previousLevel, double distanceCm, double referenceCm);
  static void DistanceColour(double level, int& red, int& green);

  double distanceLevel() const { return distanceLevel_; }

 private:
  void Issue(ClickKind kind, LPoint gaze);
  std::unique_lock<std::recursive_mutex> HoldCursor();
  void Wait(int ms);
  bool ZoomTarget(const FrameState& frame, std::int32_t window, std::int32_t kind, LPoint& target);
  // Steps 7 and 8 of the pending click: the panel's own button at the target, or the click there.
  void ClickTarget(std::int32_t kind, LPoint target, LPoint gaze);
  bool PanelCommand(LPoint target, LPoint gaze);
  // A click in the magnifier that Zoom Lock opened: what a dwell would do with the gaze.
  void ZoomLockMagnifierClick(LPoint gaze);

  FrameUpdateLinks links_;
  MainDialogSurface& surface_;
  EyeToolState& tools_;
  const LiveOptions& options_;
  bool started_ = false;
  std::int32_t lastFlag_ = 0;
  bool lastOn_ = false;
  bool feedbackShown_ = false;
  LPoint feedbackCentre_{};
  int statusCounter_ = 0;
  double distanceLevel_ = 0.0;
};

}  // namespace vistrel
