// The command messages that client programs and the tracker put on the shared block's message
// ring, and the ids the library's senders use.
#pragma once

#include <cstddef>
#include <cstdint>

// One command message {id, a, b} in the message ring.
struct MsgTemplate {
  std::int32_t id;
  std::int32_t a;
  std::int32_t b;
};
static_assert(sizeof(MsgTemplate) == 12);
static_assert(offsetof(MsgTemplate, id) == 0);
static_assert(offsetof(MsgTemplate, a) == 4);
static_assert(offsetof(MsgTemplate, b) == 8);

// Ids of the messages the library sends; b is always 0 and a is 0 except for the window state.
// Ids 2 to 6 are never sent.
enum DllMessageId : std::int32_t {
  DllMsg_MainWindowState = 1,       // a: the tracker's main-window state (0 when it closes)
  DllMsg_EnableEyeControl = 7,      // SetEnableEyeControl, SetEyeControl(true)
  DllMsg_DisableEyeControl = 8,     // ResetEnableEyeControl, SetEyeControl(false)
  DllMsg_ExitVistrel = 9,           // ExitVistrel
  DllMsg_MoveLeftRight = 10,        // MoveLeftRight
  DllMsg_MoveUpDown = 11,           // MoveUpDown
  DllMsg_ToggleLargeImage = 12,     // ToggleLargeImage
  DllMsg_InternalCalibration = 13,  // InternalCalibration1
  DllMsg_CalibrationApplied = 14,   // a client calibration was applied: save it
  DllMsg_OpenCalibration = 15,      // a client asks to load a saved calibration
  DllMsg_ShowLargeImage = 16,       // ShowLargeImage
  DllMsg_HideLargeImage = 17,       // HideLargeImage
  DllMsg_ResetDistance = 18,        // ResetDistance
};
