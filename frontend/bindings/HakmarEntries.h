// The hook library's entry points as the hook thread binds them: one pointer per name that the
// thread looks up, all null until the library is loaded and complete. The pointer types come
// from the library's own header.
#pragma once

#include "hakmar/Hakmar.h"

namespace ravix {

// X(name, type): every entry point the hook thread looks up, in the library header's order.
#define RAVIX_HAKMAR_ENTRIES(X)                                           \
  X(Hakmar_Initialize, Hakmar_Initialize_t)                               \
  X(Hakmar_CleanUp, Hakmar_CleanUp_t)                                     \
  X(HakmarSettings_SetValue, HakmarSettings_SetValue_t)                   \
  X(HakmarSettings_GetValue, HakmarSettings_GetValue_t)                   \
  X(HakmarSettings_GetInfo, HakmarSettings_GetInfo_t)                     \
  X(Hakmar_Get_Event_Data, Hakmar_Get_Event_Data_t)                       \
  X(Hakmar_Get_Next_VKey, Hakmar_Get_Next_VKey_t)                         \
  X(Hakmar_Enqueue_Action, Hakmar_Queue_Action_t)                         \
  X(Hakmar_Set_Queue_Default_Action, Hakmar_Queue_Action_t)               \
  X(Hakmar_Push_Front_Action, Hakmar_Queue_Action_t)                      \
  X(Hakmar_Restore_Last_Action, Hakmar_Queue_Read_t)                      \
  X(Hakmar_Peek_Front_Action, Hakmar_Queue_Read_t)                        \
  X(Hakmar_Flush_Queue, Hakmar_Flush_Queue_t)                             \
  X(Hakmar_Set_Event_Queue, Hakmar_Set_Event_Queue_t)                     \
  X(Hakmar_Set_VKey_Queue, Hakmar_Set_VKey_Queue_t)                       \
  X(Hakmar_Start_Mouse_Hook, Hakmar_Switch_t)                             \
  X(Hakmar_Stop_Mouse_Hook, Hakmar_Switch_t)                              \
  X(Hakmar_Start_Keyboard_Hook, Hakmar_Switch_t)                          \
  X(Hakmar_Stop_Keyboard_Hook, Hakmar_Switch_t)                           \
  X(Hakmar_Start_TouchScreen_Hook, Hakmar_Switch_t)                       \
  X(Hakmar_Stop_TouchScreen_Hook, Hakmar_Switch_t)                        \
  X(Hakmar_Start_HotKeyPolling, Hakmar_Switch_t)                          \
  X(Hakmar_Stop_HotKeyPolling, Hakmar_Switch_t)                           \
  X(Hakmar_Start_CursorHook, Hakmar_Switch_t)                             \
  X(Hakmar_Stop_CursorHook, Hakmar_Switch_t)                              \
  X(Hakmar_Start_Sondrel2_Hook, Hakmar_Start_Sondrel2_Hook_t)             \
  X(Hakmar_Stop_Sondrel2_Hook, Hakmar_Stop_Sondrel2_Hook_t)               \
  X(Hakmar_AddGlobalHotKey, Hakmar_HotKey_t)                              \
  X(Hakmar_Set_Sondrel2_DLLPath, Hakmar_Set_Sondrel2_DLLPath_t)           \
  X(Hakmar_Set_Sondrel2_OutputRect, Hakmar_Set_Sondrel2_OutputRect_t)     \
  X(Hakmar_Set_IsSharingSondrel2, Hakmar_Set_Flag_t)                      \
  X(Hakmar_Update_EyesToUse, Hakmar_Switch_t)                             \
  X(Hakmar_Set_EyesToUse_For_Event, Hakmar_Set_EyesToUse_For_Event_t)     \
  X(Hakmar_Do_Action, Hakmar_Do_Action_t)                                 \
  X(Hakmar_Do_Keyboard_Action, Hakmar_Do_Keyboard_Action_t)               \
  X(Hakmar_Do_Mouse_Move, Hakmar_Do_Mouse_Move_t)                         \
  X(Hakmar_Do_Mouse_Scroll, Hakmar_Do_Mouse_Scroll_t)                     \
  X(Hakmar_Do_Mouse_HScroll, Hakmar_Do_Mouse_Scroll_t)                    \
  X(Hakmar_Start_Zoom, Hakmar_Start_Zoom_t)                               \
  X(Hakmar_End_Zoom, Hakmar_Switch_t)                                     \
  X(Hakmar_Pause, Hakmar_Pause_t)                                         \
  X(Hakmar_Resume, Hakmar_Pause_t)                                        \
  X(Hakmar_Set_Clicks_On_This_Process, Hakmar_Set_Flag_t)                 \
  X(Hakmar_SetProgressSound, Hakmar_SetProgressSound_t)                   \
  X(Hakmar_EnableProgressSound, Hakmar_ProgressSoundSwitch_t)             \
  X(Hakmar_DisableProgressSound, Hakmar_ProgressSoundSwitch_t)            \
  X(Hakmar_Disable_Exe_Dwell, Hakmar_Exe_Dwell_t)                         \
  X(Hakmar_Set_GazeBoundary, Hakmar_Set_GazeBoundary_t)                   \
  X(Hakmar_Set_EyeClickPixelTrimming, Hakmar_Set_EyeClickPixelTrimming_t) \
  X(Hakmar_Mouse_Hook_Set_UseCustomInfo, Hakmar_Set_Flag_t)               \
  X(Hakmar_Eye_Dwell_EnableMovementLock, Hakmar_Set_Flag_t)               \
  X(Hakmar_Enable_Exe_Dwell, Hakmar_Exe_Dwell_t)                          \
  X(Hakmar_Set_Exe_Dwell, Hakmar_Set_Exe_Dwell_t)                         \
  X(Hakmar_Toggle, Hakmar_Switch_t)                                       \
  X(Hakmar_GetState, Hakmar_GetState_t)                                   \
  X(Hakmar_Enable_Clicks_On_This_Process, Hakmar_Switch_t)                \
  X(Hakmar_Disable_Clicks_On_This_Process, Hakmar_Switch_t)               \
  X(Hakmar_RemoveGlobalHotKey, Hakmar_HotKey_t)                           \
  X(Hakmar_Start_Pseudo_Mouse_Hook, Hakmar_Switch_t)                      \
  X(Hakmar_Stop_Pseudo_Mouse_Hook, Hakmar_Switch_t)

// One member per entry of RAVIX_HAKMAR_ENTRIES, named exactly as the entry point and typed as a
// pointer to the entry's declared function type. The loader resolves the members from the same
// list, so the field names and the looked-up names cannot drift apart. Several entries share a
// pointer type (many take Hakmar_Switch_t, the three queue-action calls Hakmar_Queue_Action_t),
// but each name may appear only once, because a repeated name would declare the same member twice
// and fail to compile. A default-constructed value has every pointer null, which is what
// HakmarLoad holds unless loading succeeded.
struct HakmarEntries {
// The X for the struct turns each name and type into a pointer field initialised to null; it is
// undefined right after use so it does not leak into other code that expands the list.
#define RAVIX_HAKMAR_ENTRY_FIELD(name, type) type* name = nullptr;
  // Adding an entry point means adding one line to the list above; the struct, the loader's lookup
  // and the count below follow from that line alone.
  RAVIX_HAKMAR_ENTRIES(RAVIX_HAKMAR_ENTRY_FIELD)
#undef RAVIX_HAKMAR_ENTRY_FIELD
};

// Each entry expands to "+1", so "0" followed by the list is a sum with one term per entry: a list
// of three entries would read 0 +1 +1 +1 and give 3. The result is a constant expression, usable
// in the static_assert below.
#define RAVIX_HAKMAR_ENTRY_ONE(name, type) +1
inline constexpr int kHakmarEntryCount = 0 RAVIX_HAKMAR_ENTRIES(RAVIX_HAKMAR_ENTRY_ONE);
#undef RAVIX_HAKMAR_ENTRY_ONE
// Ties the list to the length of the array kHakmarEntryPointNames: an entry added to or removed
// from one without the other stops the build here instead of leaving a pointer that is never
// looked up.
static_assert(kHakmarEntryCount ==
              sizeof(kHakmarEntryPointNames) / sizeof(kHakmarEntryPointNames[0]));

}  // namespace ravix
