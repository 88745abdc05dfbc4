// The words the front end and the input-hook library Hakmar share: the 40-byte event record the
// library fills, the event kinds, sources, flags and actions, the virtual-key code, the eyes codes
// and the setting-information record. Plain types without Qt, so the library itself and the
// front end's hook thread read one definition.
//
// How one gesture is reported (the library keeps to this for every source, and the front end's
// buttons, toolbars, hub and calibration screen rely on it):
//   - progress -100 with an action: a gesture has begun (dwell started, eyes closed, a click key
//     pressed); the action is the one the gesture will perform, so a button can arm itself.
//     With action 0 it is a plain move or key press that carries no gesture.
//   - progress 0 and up, action 0: the gesture's progress in percent. A dwell runs 0 to 100 over
//     the dwell time. A blink runs 0 to 100 up to the normal blink time, 100 to 200 up to the
//     long blink time and 200 to 300 up to the cancel time.
//   - progress 0 and up with an action: the gesture completed and the library performed that
//     action (dwell: 100; blink: where the blink ended, 100 to below 200 for a blink click and
//     200 to below 300 for a long blink, reported as event 13).
//   - progress -200: the gesture ended. With action 0 nothing was performed (a dwell broken by a
//     glance away, a blink too short to count or too long, a key released that clicks nothing).
//     With an action the release itself performed it: a click key released, or a real mouse
//     button released (then the action names the button the person clicked).
//   - action -1 (DO_NOTHING): a gesture completed on a queue that is empty and has no default
//     action; nothing was performed, but the gesture still counts as a click for the buttons.
//   - An event on a window of the process that loaded the library carries flag 0x100. While
//     clicks on that process are not allowed, such a gesture reports the queue's next action
//     without taking it from the queue and without performing it: the front end's own buttons
//     act on it themselves.
#pragma once

#include <cstddef>
#include <cstdint>

// A Windows virtual-key code, in which settings, layouts, key events and hot keys name keys.
using VKeyCode = unsigned int;
static_assert(sizeof(VKeyCode) == 4);

// What happened. The library reports these kinds; other values are not sent.
enum Hakmar_Event : std::int32_t {
  HAKMAR_EVENT_MOVE = 0,           // a plain move of the gaze or the mouse
  HAKMAR_EVENT_KEY_DOWN = 1,       // a key went down (vk holds it); from the keyboard hook
  HAKMAR_EVENT_KEY_UP = 2,         // a key went up (vk holds it); from the keyboard hook
  HAKMAR_EVENT_BLINK = 12,         // a blink: its start, progress and end, and the blink click
  HAKMAR_EVENT_LONG_BLINK = 13,    // the completion of a long blink (the blink between the long and
                                   // the cancel time)
  HAKMAR_EVENT_DWELL = 20,         // a dwell: its start, progress, end and the dwell click
  HAKMAR_EVENT_GAZE_LOST = 24,     // no gaze for longer than the blink cancel time (the person
                                   // looked away or left); sent once, at the last gaze point
  HAKMAR_EVENT_HOT_KEY = 27,       // a global hot key was pressed; vk and the flags' low four bits
                                   // carry the key and its modifiers
  HAKMAR_EVENT_MOUSE_CLICK = 100,  // a real mouse button was clicked (reported at its release,
                                   // progress -200, action naming the button)
};

// Where it came from. Hakmar_Pause and Hakmar_Resume take the same numbers (0 = every source).
enum Hakmar_Source : std::int32_t {
  HAKMAR_SOURCE_NONE = 0,
  HAKMAR_SOURCE_KEYBOARD = 1,
  HAKMAR_SOURCE_MOUSE = 2,
  HAKMAR_SOURCE_EYE = 3,
  HAKMAR_SOURCE_SYNTHETIC = 4,  // used by the front end for events it feeds to its own handlers
};

// A bit set. The low four bits are the modifiers held at the event, in the layout hot keys use.
enum Hakmar_Flags : std::int32_t {
  HAKMAR_FLAG_NONE = 0,
  HAKMAR_FLAG_ALT = 0x1,
  HAKMAR_FLAG_CTRL = 0x2,
  HAKMAR_FLAG_SHIFT = 0x4,
  HAKMAR_FLAG_WIN = 0x8,
  HAKMAR_FLAG_MODIFIER_MASK = 0xF,
  HAKMAR_FLAG_ON_THIS_PROCESS = 0x100,  // the point lies on a window of the loading process
};

// What the library performs, or is about to perform, from its action queues.
enum Hakmar_Action : std::int32_t {
  DO_NOTHING = -1,       // no action: a queue without a default, or "no default" when setting one
  HAKMAR_NO_ACTION = 0,  // the event carries no action
  DO_LEFT_DOWN = 1,
  DO_LEFT_UP = 2,
  DO_RIGHT_CLICK = 3,
  DO_RIGHT_DOWN = 4,
  DO_RIGHT_UP = 5,
  DO_MIDDLE_CLICK = 6,
  DO_MIDDLE_DOWN = 7,
  DO_MIDDLE_UP = 8,
  DO_X1_CLICK = 9,
  DO_X1_DOWN = 10,
  DO_X1_UP = 11,
  DO_X2_CLICK = 12,
  DO_X2_DOWN = 13,
  DO_X2_UP = 14,
  DO_H_WHEEL_SCROLL_START = 15,  // gaze left or right of the start point turns the wheel
  DO_H_WHEEL_SCROLL_STOP = 16,
  DO_V_WHEEL_SCROLL_START = 17,  // gaze above or below the start point turns the wheel
  DO_V_WHEEL_SCROLL_STOP = 18,
  DO_DOUBLE_LEFT_CLICK = 19,  // default action of queue 2
  DO_TRIPLE_LEFT_CLICK = 20,
  DO_SLD_A = 23,            // reported only: the front end performs straight-line drags
  DO_SLD_B = 24,            // reported only
  DO_CUSTOM_ACTION_2 = 25,  // reported only (the front end's zoom click)
  DO_CUSTOM_ACTION_3 = 26,  // reported only (the front end's scrolling target)
  DO_CUSTOM_ACTION_4 = 27,  // reported only
  DO_CUSTOM_ACTION_5 = 28,  // reported only
  DO_CUSTOM_ACTION_6 = 29,  // reported only
  DO_CUSTOM_ACTION_7 = 30,  // reported only
  DO_LEFT_CLICK = 100,      // default action of queue 1
};

// Queue numbers are plain ints from 1 to kHakmarQueueCount; 0 means no queue.
inline constexpr int kHakmarQueueCount = 16;
inline constexpr int kHakmarPrimaryQueue = 1;      // the primary click (default DO_LEFT_CLICK)
inline constexpr int kHakmarDoubleClickQueue = 2;  // the long-blink click (default
                                                   // DO_DOUBLE_LEFT_CLICK)

// Which eyes an event watches (Hakmar_Set_EyesToUse_For_Event); the same numbers as the device's
// own eyes-to-use setting. For a blink: the eyes that must close.
enum HakmarEyes : std::int32_t {
  HAKMAR_EYES_LEFT = 0,
  HAKMAR_EYES_RIGHT = 1,
  HAKMAR_EYES_EITHER = 2,  // left and/or right: one closing eye is enough
  HAKMAR_EYES_BOTH = 3,    // left and right: both must close
};

// Progress values with a meaning of their own (see the top of this file).
inline constexpr double kHakmarProgressNone = -100.0;
inline constexpr double kHakmarProgressEnded = -200.0;

// One event, filled by Hakmar_Get_Event_Data. Little-endian, 40 bytes.
struct HakmarEventRecord {
  std::int32_t x;         // screen x in pixels
  std::int32_t y;         // screen y in pixels
  double progress;        // see the top of this file
  std::int32_t event;     // Hakmar_Event
  std::uint32_t vk;       // VKeyCode of a key or hot-key event, else 0
  std::int32_t action;    // Hakmar_Action performed or about to be performed; 0 = none
  std::int32_t source;    // Hakmar_Source
  std::int32_t flags;     // Hakmar_Flags
  std::int32_t reserved;  // written as 0, read by nobody
};
static_assert(sizeof(HakmarEventRecord) == 40);
static_assert(offsetof(HakmarEventRecord, x) == 0);
static_assert(offsetof(HakmarEventRecord, y) == 4);
static_assert(offsetof(HakmarEventRecord, progress) == 8);
static_assert(offsetof(HakmarEventRecord, event) == 16);
static_assert(offsetof(HakmarEventRecord, vk) == 20);
static_assert(offsetof(HakmarEventRecord, action) == 24);
static_assert(offsetof(HakmarEventRecord, source) == 28);
static_assert(offsetof(HakmarEventRecord, flags) == 32);

// What HakmarSettings_GetInfo tells about one setting. 360 bytes; the caller provides it. Texts
// are 8-bit and zero-terminated.
struct Hakmar_Setting_Info {
  char name[128];         // the setting's name
  double minimum;         // smallest value SetValue accepts
  double maximum;         // largest value SetValue accepts
  double defaultValue;    // the value before anyone set it
  double value;           // the value now
  double step;            // the step a settings editor offers
  char description[128];  // one line saying what the setting does
  char unit[64];          // "seconds", "percent", "pixels", "frames per second"
};
static_assert(sizeof(Hakmar_Setting_Info) == 360);
static_assert(offsetof(Hakmar_Setting_Info, minimum) == 128);
static_assert(offsetof(Hakmar_Setting_Info, maximum) == 136);
static_assert(offsetof(Hakmar_Setting_Info, defaultValue) == 144);
static_assert(offsetof(Hakmar_Setting_Info, value) == 152);
static_assert(offsetof(Hakmar_Setting_Info, step) == 160);
static_assert(offsetof(Hakmar_Setting_Info, description) == 168);
static_assert(offsetof(Hakmar_Setting_Info, unit) == 296);
