// The entry points of the input-hook library Hakmar (libHakmar.so, "Hakmar.dll" to its callers):
// it watches the mouse and the keyboard, takes gaze from the device library Sondrel2 and moves
// the cursor with it, detects dwells and blinks, keeps numbered action queues and performs their
// clicks, wheel turns and keys, reports everything as events, and registers global hot keys. The
// front end's hook thread loads it by name and looks every entry point up; the pointer types
// (`Hakmar_Initialize_t` ...) and kHakmarEntryPointNames are for it. The vocabulary (event
// record, kinds, sources, flags, actions, eyes codes, setting information, and how a gesture is
// reported) is in HakmarVocabulary.h.
//
// On this system (X11): the mouse and keyboard hooks watch input with XInput2 raw events, so they
// see every device without taking input away from anybody. A key bound to a queue
// (Hakmar_Set_VKey_Queue) is grabbed while the keyboard hook runs and key clicks are not paused:
// it clicks instead of reaching the focused program. Clicks, wheel turns and keys are sent with
// XTest; the library recognises its own input and never reports it as the person's. A real mouse
// click cannot be swallowed, so event 100 (a real mouse click) is reported but never replaced by
// a queue's action, whatever queue it is bound to. There is no touch screen hook (result 5).
//
// Results: every entry point returns an int, HAKMAR_OK (0) on success; see HakmarResult. Out
// arguments are left unchanged on failure unless said otherwise. No entry point throws.
//
// Before Hakmar_Initialize and after Hakmar_CleanUp the queues, routes, settings, pauses, sounds
// and the event queue work; everything that needs the X server or the device library returns
// HAKMAR_NOT_INITIALIZED. Hakmar_Initialize without a reachable X server returns
// HAKMAR_NO_DISPLAY and leaves the library in that state.
//
// Threads: every entry point may be called from any thread at any time, also while another
// thread waits in Hakmar_Get_Event_Data; the front end's hook thread and its user-interface
// thread call in at the same time. The library runs threads of its own (the X input thread and,
// while the device hook runs, the gaze thread); callers never see them.
//
// Timing rules of gestures (settings in seconds, see HakmarSettings_GetInfo):
//   - Dwell: the gaze stays inside the dwell box (eye_dwell_area_width by eye_dwell_area_height,
//     in percent of the output rectangle, centred where the dwell began) for eye_dwell_time. The
//     click lands at the mean gaze point of the dwell (or where the cursor was locked). After a
//     dwell click the gaze must leave the box before the next dwell begins. With the movement
//     lock on, the cursor stops following the gaze once the dwell has run
//     eye_dwell_lock_movement_percent of its time.
//   - Blink: the eyes of the event's eyes code (Hakmar_Set_EyesToUse_For_Event, default both)
//     close and open again. Shorter than blink_normal_time: not counted. From the normal to the
//     long time: a blink click (event 12's queue). From the long to the cancel time: a long blink
//     (event 13's queue; cancelled when event 13 has none). Reaching the cancel time cancels at
//     once. The click lands where the gaze was before the eyes closed. Blinks are detected only
//     while the device delivers at least blink_required_fps frames a second and found the eyes
//     in at least blink_required_software_percent of the frames of the last second.
//   - Stalls: a real mouse move beyond mouse_move_ignore_distance_x/_y pixels from where the
//     library put the cursor, a real mouse click, or a real key press or release stalls eye
//     movement and eye clicks for mouse_movement_stall_time, mouse_click_stall_time or
//     keyboard_stall_time from that moment (the latest of them counts). A key click stalls eye
//     movement while the key is down and for spacebar_click_stall_time after. Hot keys are not
//     reported for disable_keyboard_shortcuts_stall_time after the library sent a key itself, so
//     a key-stroke macro never triggers one.
//   - An event kind is detected only while it is bound to a queue (Hakmar_Set_Event_Queue) and
//     clicks of its source are neither paused nor stalled; otherwise the gaze only moves the
//     cursor and is reported as plain movement.
#pragma once

#include <cstdint>

#include "hakmar/HakmarVocabulary.h"

#if defined(HAKMAR_BUILDING_LIBRARY)
#define HAKMAR_API __attribute__((visibility("default")))
#else
#define HAKMAR_API
#endif

enum HakmarResult : int {
  HAKMAR_OK = 0,
  HAKMAR_NOTHING_NEW = 1,       // no event, no key in time, nothing to restore
  HAKMAR_INVALID_ARGUMENT = 2,  // null pointer, queue outside 0..16, unknown eyes code, NaN
  HAKMAR_NOT_INITIALIZED = 3,   // needs Hakmar_Initialize (X server) first
  HAKMAR_UNKNOWN_SETTING = 4,
  HAKMAR_NOT_SUPPORTED = 5,      // the touch screen hook; an action with no meaning here
  HAKMAR_SOUND_NOT_LOADED = 6,   // the sound file is missing or no WAVE file
  HAKMAR_IN_USE = 7,             // a hot key already registered, here or by another program
  HAKMAR_NO_DISPLAY = 8,         // no X server, or it lacks XTest, XInput2 or XFixes
  HAKMAR_NO_DEVICE_LIBRARY = 9,  // the device library or one of its entry points is missing
  HAKMAR_OUT_OF_RANGE = 10,      // a setting value outside its minimum and maximum
  HAKMAR_FAILED = 11,            // the X server refused (a key the keyboard layout lacks)
  HAKMAR_INTERNAL_ERROR = 12,
};

// What Hakmar_GetState reports, as a bit set.
enum HakmarStateBits : int {
  HAKMAR_STATE_INITIALIZED = 0x1,
  HAKMAR_STATE_MOUSE_HOOK = 0x2,
  HAKMAR_STATE_KEYBOARD_HOOK = 0x4,
  HAKMAR_STATE_HOT_KEY_POLLING = 0x8,
  HAKMAR_STATE_CURSOR_HIDDEN = 0x10,
  HAKMAR_STATE_DEVICE_HOOK = 0x20,
  HAKMAR_STATE_EYE_PAUSED = 0x40,  // eye movement and eye clicks both paused
  HAKMAR_STATE_ZOOMING = 0x80,
  HAKMAR_STATE_SHARING_DEVICE = 0x100,
};

extern "C" {

// ---- Life ----

// Connects to the X server and starts the X input thread. Calling it again does nothing. Sets
// the output rectangle to the whole screen unless one was set.
HAKMAR_API int Hakmar_Initialize();
// Stops every hook and thread, releases grabs, shows the cursor, closes the X connections.
// Queues, routes, settings and pauses are kept. Safe to call at any time, also twice.
HAKMAR_API int Hakmar_CleanUp();
// HakmarStateBits.
HAKMAR_API int Hakmar_GetState();

// ---- Settings (names and ranges: HakmarSettings_GetInfo) ----

// A value outside the setting's range (or NaN) is refused with HAKMAR_OUT_OF_RANGE and the old
// value stays. Unknown names give HAKMAR_UNKNOWN_SETTING.
HAKMAR_API int HakmarSettings_SetValue(const char* name, double value);
HAKMAR_API int HakmarSettings_GetValue(const char* name, double* value);
// Fills the whole record (texts zero-terminated, the rest zero).
HAKMAR_API int HakmarSettings_GetInfo(const char* name, Hakmar_Setting_Info* info);

// ---- Events ----

// Takes the oldest event into the record (HAKMAR_OK). When none is waiting it waits up to 15 ms
// for one and then returns HAKMAR_NOTHING_NEW with the record untouched; so a loop around it
// needs no pause of its own. Before Hakmar_Initialize nothing produces events, so the call waits
// and answers HAKMAR_NOTHING_NEW: a caller's loop never mistakes a failure for an event. A null
// record gives HAKMAR_INVALID_ARGUMENT at once. Plain moves of one source that
// nobody has taken yet are merged into the newest one; at most 4096 events wait, the oldest are
// dropped beyond that.
HAKMAR_API int Hakmar_Get_Event_Data(HakmarEventRecord* record);
// Waits up to msWait ms for the next real key press seen by the keyboard hook and gives its
// code; HAKMAR_NOTHING_NEW when none came.
HAKMAR_API int Hakmar_Get_Next_VKey(VKeyCode* keyCode, int msWait);

// ---- Action queues (queue numbers 1 to kHakmarQueueCount) ----
//
// A queue holds one-shot actions in order and a default action. A gesture takes the front
// one-shot action; when there is none it performs the default, which stays. A queue without a
// default (DO_NOTHING) and without one-shot actions performs nothing and reports DO_NOTHING.
// Initially every queue is empty without default; the front end sets queue 1 to DO_LEFT_CLICK
// and queue 2 to DO_DOUBLE_LEFT_CLICK. Actions may be any int32; those the library cannot
// perform (custom actions, straight-line drag points) are reported only.

HAKMAR_API int Hakmar_Enqueue_Action(int queue, Hakmar_Action action);
// DO_NOTHING removes the default.
HAKMAR_API int Hakmar_Set_Queue_Default_Action(int queue, Hakmar_Action action);
HAKMAR_API int Hakmar_Push_Front_Action(int queue, Hakmar_Action action);
// Puts the one-shot action taken last from the queue back in front and gives it; when the last
// gesture performed the default (or nothing was taken since) it gives DO_NOTHING and returns
// HAKMAR_NOTHING_NEW.
HAKMAR_API int Hakmar_Restore_Last_Action(int queue, Hakmar_Action* action);
// The action the next gesture on the queue would perform (front one-shot, else the default,
// else DO_NOTHING), without taking it.
HAKMAR_API int Hakmar_Peek_Front_Action(int queue, Hakmar_Action* action);
// Removes the one-shot actions; the default stays.
HAKMAR_API int Hakmar_Flush_Queue(int queue);
// Which queue an event kind (12, 13, 20, 100) takes its actions from; 0 = the kind is off.
HAKMAR_API int Hakmar_Set_Event_Queue(Hakmar_Event event, int queue);
// Which queue a key clicks from; 0 = the key is an ordinary key again.
HAKMAR_API int Hakmar_Set_VKey_Queue(VKeyCode keyCode, int queue);

// ---- Hooks ----

HAKMAR_API int Hakmar_Start_Mouse_Hook();
HAKMAR_API int Hakmar_Stop_Mouse_Hook();
// Like the mouse hook, but real mouse input never stalls eye control.
HAKMAR_API int Hakmar_Start_Pseudo_Mouse_Hook();
HAKMAR_API int Hakmar_Stop_Pseudo_Mouse_Hook();
HAKMAR_API int Hakmar_Start_Keyboard_Hook();
HAKMAR_API int Hakmar_Stop_Keyboard_Hook();
// No touch screen hook on this system: HAKMAR_NOT_SUPPORTED, and nothing changes.
HAKMAR_API int Hakmar_Start_TouchScreen_Hook();
HAKMAR_API int Hakmar_Stop_TouchScreen_Hook();
// Hot keys are reported (event 27) only while polling runs.
HAKMAR_API int Hakmar_Start_HotKeyPolling();
HAKMAR_API int Hakmar_Stop_HotKeyPolling();
// Hides the cursor everywhere (XFixes) until the Stop twin, Hakmar_CleanUp or the end of the
// process.
HAKMAR_API int Hakmar_Start_CursorHook();
HAKMAR_API int Hakmar_Stop_CursorHook();
// Reads gaze from the device (its id in the device library) on a thread of the library and moves
// the cursor with it. reserved is ignored. Loads the device library when
// Hakmar_Set_Sondrel2_DLLPath has not. Starting it again for another device switches devices.
HAKMAR_API int Hakmar_Start_Sondrel2_Hook(int device, int reserved);
HAKMAR_API int Hakmar_Stop_Sondrel2_Hook(int device);
// Where the device library is: a folder holding libSondrel2.so, the library file itself, or an
// empty text for the normal search ("Sondrel2.dll" beside the program, then the library path).
// Loads it at once: HAKMAR_NO_DEVICE_LIBRARY when that fails.
HAKMAR_API int Hakmar_Set_Sondrel2_DLLPath(const char* path);
// The screen rectangle (inclusive pixels) that the device's gaze percentages cover; the whole
// screen until set. right < left or bottom < top is refused.
HAKMAR_API int Hakmar_Set_Sondrel2_OutputRect(int left, int top, int right, int bottom);
// Whether the front end's device thread reads frames too. The device library serves every
// reader each frame, so the gaze keeps flowing; the flag is only reported (Hakmar_GetState).
HAKMAR_API int Hakmar_Set_IsSharingSondrel2(bool sharing);
// Re-reads the device's own eyes-to-use setting: when the device tracks one eye only, blinks
// watch that eye whatever the event's eyes code says. HAKMAR_NO_DEVICE_LIBRARY without a device.
HAKMAR_API int Hakmar_Update_EyesToUse();
// HakmarEyes for an event kind (blink: 12).
HAKMAR_API int Hakmar_Set_EyesToUse_For_Event(int eyes, Hakmar_Event event);

// ---- Global hot keys ----

// Registers modifiers (low four bits of Hakmar_Flags) plus key as a hot key for the whole
// desktop, whatever Caps Lock and Num Lock say. HAKMAR_IN_USE when this library or another
// program holds the combination; HAKMAR_FAILED when the keyboard has no such key.
HAKMAR_API int Hakmar_AddGlobalHotKey(Hakmar_Flags* modifiers, VKeyCode* keyCode);
HAKMAR_API int Hakmar_RemoveGlobalHotKey(Hakmar_Flags* modifiers, VKeyCode* keyCode);

// ---- Performing ----

// Performs a click action at the cursor now, or starts or stops gaze wheel scrolling (15 to 18;
// the gaze turns the wheel, away from the cursor's point at the start, while eye movement is not
// paused).
// 0 and DO_NOTHING do nothing; actions the library does not perform itself (straight-line drag
// points, custom actions) give HAKMAR_NOT_SUPPORTED. Nothing is reported as an event.
HAKMAR_API int Hakmar_Do_Action(Hakmar_Action action);
// Presses (keyUp false) or releases the key.
HAKMAR_API int Hakmar_Do_Keyboard_Action(VKeyCode keyCode, bool keyUp);
// Moves the cursor to the screen pixel (rounded; off-screen points land on the nearest edge).
// HAKMAR_INVALID_ARGUMENT, moving nothing, for a coordinate that is not a number or lies beyond
// the X protocol's range (32767 either way).
HAKMAR_API int Hakmar_Do_Mouse_Move(double x, double y);
// Turns the wheel: 120 units a notch, positive up (vertical) or right (horizontal). Fractions
// of a notch are kept and added to the next call. HAKMAR_INVALID_ARGUMENT, turning nothing, for a
// delta that is not a number or beyond a thousand notches either way.
HAKMAR_API int Hakmar_Do_Mouse_Scroll(double delta);
HAKMAR_API int Hakmar_Do_Mouse_HScroll(double delta);
// Zoom: while on, gaze inside the zoom rectangle moves the cursor to, and clicks at, the matching
// point of the origin rectangle (rectangles inclusive, in screen pixels). zoomWindow is the
// magnifier's window; it never counts as a window of this process for clicks. Events keep
// reporting the gaze point itself.
HAKMAR_API int Hakmar_Start_Zoom(const int* originLeft, const int* originTop,
                                 const int* originRight, const int* originBottom,
                                 const int* zoomLeft, const int* zoomTop, const int* zoomRight,
                                 const int* zoomBottom, std::uintptr_t zoomWindow);
HAKMAR_API int Hakmar_End_Zoom();

// ---- Pausing ----

// source: Hakmar_Source (0 = every source); what: 0 clicks and movement, 1 clicks, 2 movement.
// Pausing eye clicks stops dwell and blink detection; pausing eye movement keeps the cursor
// where it is; eye events are still reported as plain movement, so a paused front end can watch
// the gaze. Pausing keyboard clicks releases the key grabs of click keys. Pausing mouse input
// stops its events. A pause is a switch, not a count.
HAKMAR_API int Hakmar_Pause(Hakmar_Source source, int what);
HAKMAR_API int Hakmar_Resume(Hakmar_Source source, int what);
// Eye movement and clicks: paused becomes running and running becomes paused.
HAKMAR_API int Hakmar_Toggle();
// Whether gestures on windows of the loading process perform their actions (see
// HakmarVocabulary.h). Off at start.
HAKMAR_API int Hakmar_Set_Clicks_On_This_Process(bool allowed);
HAKMAR_API int Hakmar_Enable_Clicks_On_This_Process();
HAKMAR_API int Hakmar_Disable_Clicks_On_This_Process();

// ---- Progress sounds ----

// Loads a WAVE file to play when a gesture of that event kind reaches threshold percent; a
// relative path is taken from the program's folder. Enabled once loaded. HAKMAR_SOUND_NOT_LOADED
// when it cannot be read or is no WAVE file. Sounds go to the library's sound sink, which on
// this system is silent.
HAKMAR_API int Hakmar_SetProgressSound(Hakmar_Event* event, double* threshold, const char* wav);
// HAKMAR_INVALID_ARGUMENT when no sound is set for that event and threshold.
HAKMAR_API int Hakmar_EnableProgressSound(Hakmar_Event* event, double* threshold);
HAKMAR_API int Hakmar_DisableProgressSound(Hakmar_Event* event, double* threshold);

// ---- Gaze rules ----

// No dwell clicks on windows of this program (its executable's name; a ".exe" ending is
// ignored, case-insensitively).
HAKMAR_API int Hakmar_Disable_Exe_Dwell(const char* exe);
HAKMAR_API int Hakmar_Enable_Exe_Dwell(const char* exe);
HAKMAR_API int Hakmar_Set_Exe_Dwell(const char* exe, bool enabled);
// Keeps the gaze point inside this rectangle (screen pixels, inclusive); four zeros, or right <
// left or bottom < top, removes the boundary.
HAKMAR_API int Hakmar_Set_GazeBoundary(double* left, double* top, double* right, double* bottom);
// Eye clicks land inside this rectangle (left, top, width, height in screen pixels); a click
// outside moves to its nearest point. Any negative value or a width or height of 0 turns it off
// (the front end's default is -1, -1, -1, -1).
HAKMAR_API int Hakmar_Set_EyeClickPixelTrimming(int* left, int* top, int* width, int* height);
// Whether the library tells its own input from the person's (on by default). Off, its own clicks
// and moves count as the person's and stall eye control.
HAKMAR_API int Hakmar_Mouse_Hook_Set_UseCustomInfo(bool enabled);
HAKMAR_API int Hakmar_Eye_Dwell_EnableMovementLock(bool enabled);

}  // extern "C"

// Pointer types for callers that look the entry points up by name.
using Hakmar_Initialize_t = int();
using Hakmar_CleanUp_t = int();
using Hakmar_GetState_t = int();
using HakmarSettings_SetValue_t = int(const char*, double);
using HakmarSettings_GetValue_t = int(const char*, double*);
using HakmarSettings_GetInfo_t = int(const char*, Hakmar_Setting_Info*);
using Hakmar_Get_Event_Data_t = int(HakmarEventRecord*);
using Hakmar_Get_Next_VKey_t = int(VKeyCode*, int);
using Hakmar_Queue_Action_t = int(int, Hakmar_Action);  // Enqueue, Set_Queue_Default, Push_Front
using Hakmar_Queue_Read_t = int(int, Hakmar_Action*);   // Restore_Last, Peek_Front
using Hakmar_Flush_Queue_t = int(int);
using Hakmar_Set_Event_Queue_t = int(Hakmar_Event, int);
using Hakmar_Set_VKey_Queue_t = int(VKeyCode, int);
using Hakmar_Switch_t = int();  // every Start_/Stop_ hook, End_Zoom, Toggle, Update_EyesToUse,
                                // Enable_/Disable_Clicks_On_This_Process
using Hakmar_Start_Sondrel2_Hook_t = int(int, int);
using Hakmar_Stop_Sondrel2_Hook_t = int(int);
using Hakmar_Set_Sondrel2_DLLPath_t = int(const char*);
using Hakmar_Set_Sondrel2_OutputRect_t = int(int, int, int, int);
using Hakmar_Set_Flag_t = int(bool);  // IsSharingSondrel2, Clicks_On_This_Process,
                                      // Mouse_Hook_Set_UseCustomInfo, EnableMovementLock
using Hakmar_Set_EyesToUse_For_Event_t = int(int, Hakmar_Event);
using Hakmar_HotKey_t = int(Hakmar_Flags*, VKeyCode*);
using Hakmar_Do_Action_t = int(Hakmar_Action);
using Hakmar_Do_Keyboard_Action_t = int(VKeyCode, bool);
using Hakmar_Do_Mouse_Move_t = int(double, double);
using Hakmar_Do_Mouse_Scroll_t = int(double);
using Hakmar_Start_Zoom_t = int(const int*, const int*, const int*, const int*, const int*,
                                const int*, const int*, const int*, std::uintptr_t);
using Hakmar_Pause_t = int(Hakmar_Source, int);
using Hakmar_SetProgressSound_t = int(Hakmar_Event*, double*, const char*);
using Hakmar_ProgressSoundSwitch_t = int(Hakmar_Event*, double*);
using Hakmar_Exe_Dwell_t = int(const char*);
using Hakmar_Set_Exe_Dwell_t = int(const char*, bool);
using Hakmar_Set_GazeBoundary_t = int(double*, double*, double*, double*);
using Hakmar_Set_EyeClickPixelTrimming_t = int(int*, int*, int*, int*);

// Every entry point the front end looks up, in one list.
inline constexpr const char* kHakmarEntryPointNames[] = {
    "Hakmar_Initialize",
    "Hakmar_CleanUp",
    "HakmarSettings_SetValue",
    "HakmarSettings_GetValue",
    "HakmarSettings_GetInfo",
    "Hakmar_Get_Event_Data",
    "Hakmar_Get_Next_VKey",
    "Hakmar_Enqueue_Action",
    "Hakmar_Set_Queue_Default_Action",
    "Hakmar_Push_Front_Action",
    "Hakmar_Restore_Last_Action",
    "Hakmar_Peek_Front_Action",
    "Hakmar_Flush_Queue",
    "Hakmar_Set_Event_Queue",
    "Hakmar_Set_VKey_Queue",
    "Hakmar_Start_Mouse_Hook",
    "Hakmar_Stop_Mouse_Hook",
    "Hakmar_Start_Keyboard_Hook",
    "Hakmar_Stop_Keyboard_Hook",
    "Hakmar_Start_TouchScreen_Hook",
    "Hakmar_Stop_TouchScreen_Hook",
    "Hakmar_Start_HotKeyPolling",
    "Hakmar_Stop_HotKeyPolling",
    "Hakmar_Start_CursorHook",
    "Hakmar_Stop_CursorHook",
    "Hakmar_Start_Sondrel2_Hook",
    "Hakmar_Stop_Sondrel2_Hook",
    "Hakmar_AddGlobalHotKey",
    "Hakmar_Set_Sondrel2_DLLPath",
    "Hakmar_Set_Sondrel2_OutputRect",
    "Hakmar_Set_IsSharingSondrel2",
    "Hakmar_Update_EyesToUse",
    "Hakmar_Set_EyesToUse_For_Event",
    "Hakmar_Do_Action",
    "Hakmar_Do_Keyboard_Action",
    "Hakmar_Do_Mouse_Move",
    "Hakmar_Do_Mouse_Scroll",
    "Hakmar_Do_Mouse_HScroll",
    "Hakmar_Start_Zoom",
    "Hakmar_End_Zoom",
    "Hakmar_Pause",
    "Hakmar_Resume",
    "Hakmar_Set_Clicks_On_This_Process",
    "Hakmar_SetProgressSound",
    "Hakmar_EnableProgressSound",
    "Hakmar_DisableProgressSound",
    "Hakmar_Disable_Exe_Dwell",
    "Hakmar_Set_GazeBoundary",
    "Hakmar_Set_EyeClickPixelTrimming",
    "Hakmar_Mouse_Hook_Set_UseCustomInfo",
    "Hakmar_Eye_Dwell_EnableMovementLock",
    "Hakmar_Enable_Exe_Dwell",
    "Hakmar_Set_Exe_Dwell",
    "Hakmar_Toggle",
    "Hakmar_GetState",
    "Hakmar_Enable_Clicks_On_This_Process",
    "Hakmar_Disable_Clicks_On_This_Process",
    "Hakmar_RemoveGlobalHotKey",
    "Hakmar_Start_Pseudo_Mouse_Hook",
    "Hakmar_Stop_Pseudo_Mouse_Hook",
};
static_assert(sizeof(kHakmarEntryPointNames) / sizeof(kHakmarEntryPointNames[0]) == 60);
