// The state of the Eye Tools: which one-shot tool is armed and how far it has got, where the
// cursor is parked while a tool is armed by its button, the magnifier lock and the points the
// zoom and drag tools remember. The main dialog owns it; the per-frame update and the tool
// buttons read and change it on the user-interface thread.
#pragma once

#include <SondrelAPI/CalibrationTypes.h>

#include <cstdint>

namespace vistrel {

// What a click of the eyes (or of a tool button) at a target does when no tool is armed; with a
// tool armed it always runs only that tool's step.
enum ToolClick : std::int32_t {
  kToolStepOnly = 0,     // nothing but the armed tool's step
  kPlainLeftClick = 1,   // a left click (the primary click)
  kDoubleLeftClick = 6,  // a double click (the secondary blink click)
};

// Where a one-shot tool is: idle, armed, or at its second step (the Zoom tool's magnifier open,
// Left Drag's button held, a drag + click tool's start point recorded).
enum ToolStep : std::int32_t {
  kToolIdle = 0,
  kToolArmed = 1,
  kToolSecondStep = 2,
};

struct EyeToolState {
  std::int32_t toolArmed = 0;              // armed by a gaze click on its button
  std::int32_t toolArmedByCommand = 0;     // armed by pressing its button
  std::int32_t zoomToolState = kToolIdle;  // a ToolStep; the second: the magnifier open
  std::int32_t leftDoubleClickArmed = 0;
  std::int32_t leftDragState = kToolIdle;       // a ToolStep; the second: button held
  std::int32_t leftDragClickState = kToolIdle;  // a ToolStep; the second: start recorded
  std::int32_t rightClickArmed = 0;
  std::int32_t rightDragClickState = kToolIdle;  // a ToolStep; the second: start recorded
  std::int32_t parkCursor = 0;
  LPoint parkPoint{};
  bool zoomLock = false;
  LPoint zoomClickPoint{};
  LPoint dragStart{};  // where a drag + click tool's drag begins

  bool anyArmed() const { return toolArmed != 0 || toolArmedByCommand != 0; }

  // All tools idle (the zoom lock and the remembered points stay).
  void Clear() {
    toolArmed = toolArmedByCommand = zoomToolState = 0;
    leftDoubleClickArmed = leftDragState = leftDragClickState = 0;
    rightClickArmed = rightDragClickState = parkCursor = 0;
  }
};

}  // namespace vistrel
