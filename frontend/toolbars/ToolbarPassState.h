// The toolbar buttons' process-wide state: help mode, the trigger kinds' shared states and the
// left-click button's start-up flags. It lives for one pass of the restart loop: the program
// registers resetToolbarPassState with the loop's per-pass resets, so every pass starts afresh.
#pragma once

namespace ravix {

// Shared by every copy of a button kind on every toolbar, tab and screen. GUI thread only.
struct ToolbarPassState {
  // Help mode: a selection shows the button's help instead of running its action. Written only
  // by the help-mode button, read by every button.
  bool helpMode = false;

  // Trigger states of the click kinds: 0 off, 1 marked once, 2 locked.
  int leftClickState = 0;
  int rightClickState = 0;
  int doubleLeftClickState = 0;
  int tripleLeftClickState = 0;
  int freeDragState = 0;
  int straightDragState = 0;
  int zoomClickState = 0;
  int scrollingTargetState = 0;

  // The Ctrl and Shift toggles hold their key down: a toggle built while its key is held (the
  // toolbars were rebuilt) starts marked, so the key can still be released.
  bool ctrlKeyHeld = false;
  bool shiftKeyHeld = false;

  // The left-click lock saved by storeState and put back by restoreState.
  bool storedLeftClickLock = false;
  // The left-click button acts on the first settings read of the pass only.
  bool firstLeftClickSettingsRead = true;
};

// The state of the current pass. GUI thread only.
ToolbarPassState& toolbarPassState();

// Puts every field back to its start value. Run before each pass of the restart loop.
void resetToolbarPassState();

}  // namespace ravix
