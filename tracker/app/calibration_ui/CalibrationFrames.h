// How the calibration windows take the frame thread's frames while they are open: each one
// (target screen, target error dialog, score dialog, update dialog) puts itself on the window
// stack when it is shown and takes itself off when it ends, so that the frames go to the window
// on top. The dialogs pass every frame with an image on to the main dialog's cursor move, click
// feedback and pending click, so that the user can press their buttons (and click on the update
// dialog's target) by gaze; the target screen keeps the cursor still and only keeps the latest
// frame, which becomes the error dialog's frozen image and the saved image of each target.
//
// Threads: user-interface thread only.
#pragma once

#include <QObject>
#include <functional>

#include "CImageDraw.h"
#include "FrameActions.h"
#include "FrameReport.h"
#include "FullSizeImageOpener.h"
#include "ImageFiles.h"

namespace vistrel {

class FrameHandOver;
class WindowStack;

// What the program gives the calibration windows. Pointers are not owned and outlive the
// windows; all may be empty (then the windows stay off the stack and pass nothing on, as in the
// tests of their rules).
struct CalibrationFrameLinks {
  WindowStack* stack = nullptr;     // the process's window stack
  FrameActions* actions = nullptr;  // the main dialog's per-frame operations
  CImageDraw* display = nullptr;    // the program's display; null: the error dialog's own
  // The display's options for the error dialog's images (its image display type is always 0:
  // the camera image, not the eye symbols).
  DisplayOptions displayOptions;
  // The camera state saved with the error image; empty: a state of zeros.
  std::function<ImageFileCameraState()> cameraState;
  // The error dialog's two View Full Size buttons: the full-size image window, run modally over
  // the dialog, on the live image, or on the frozen error image; null leaves both buttons off.
  FullSizeImageOpener* fullSizeImage = nullptr;
};

// A window's place on the window stack: Enter pushes the window (keeping the display's switches
// as they are), Leave pops it again and restores them; leaving twice, or without entering, does
// nothing. A window enters when it is shown and leaves when it ends; modal windows open and end
// in order, so the entry popped is always the window's own.
class WindowStackPlace {
 public:
  WindowStackPlace() = default;
  ~WindowStackPlace() { Leave(); }
  WindowStackPlace(const WindowStackPlace&) = delete;
  WindowStackPlace& operator=(const WindowStackPlace&) = delete;

  // Nothing when `stack` is null or the window is on it already. movesCursor false: the window
  // keeps the cursor still while it is on top (WindowStackEntry).
  void Enter(WindowStack* stack, QObject& window, bool movesCursor = true);
  void Leave();
  bool entered() const { return stack_ != nullptr; }

 private:
  WindowStack* stack_ = nullptr;
};

}  // namespace vistrel
