// The settings library's process-wide state for one pass of the restart loop: which ignored
// values and which data-folder fallback were already logged. The program registers
// resetSettingsPassState with the loop's per-pass resets, so every pass reads and reports afresh.
#pragma once

namespace ravix {

// Any thread; run before each pass.
void resetSettingsPassState();

}  // namespace ravix
