// Test-only entry points of the hook library: they feed gaze samples, pointer input and keys
// into the library as if the device or the person had produced them, so that dwell, blink, key
// and queue behaviour can be tested without a person. The system itself never calls them.
#pragma once

#include "hakmar/Hakmar.h"

extern "C" {

// One gaze sample at timeMs (the suite's clock, platform::nowMs(); later samples must not be
// older), the gaze point in screen pixels (ignored when gazeValid is false) and which eyes the
// device found. It goes through the same path as the device's samples: cursor movement, dwell,
// blink, stalls, pauses and events. Works without Hakmar_Initialize (then nothing is moved or
// performed, but gestures are detected and reported).
HAKMAR_API int HakmarTest_Inject_Gaze(double timeMs, double xPix, double yPix, bool gazeValid,
                                      bool leftFound, bool rightFound);

enum HakmarTestPointerKind : int {
  HAKMAR_TEST_POINTER_MOVE = 0,
  HAKMAR_TEST_BUTTON_PRESS = 1,
  HAKMAR_TEST_BUTTON_RELEASE = 2,
};
// Real mouse input as the mouse hook would see it (button: 1 left, 2 middle, 3 right, 8 and 9
// the extra buttons). HAKMAR_OK also while the mouse hook is off (the input is then ignored).
HAKMAR_API int HakmarTest_Inject_Pointer(int kind, int xPix, int yPix, int button);

// A real key going down or up as the keyboard hook would see it (a click key included).
HAKMAR_API int HakmarTest_Inject_Key(VKeyCode keyCode, bool keyUp);

// Where progress sounds go instead of the silent sink; null restores it. The callback runs on
// the thread that fed the gesture, with the library's state locked: it must not call back into
// the library.
// Forgets the gestures under way and what the last ones left, as a fresh load of the library has
// none: a dwell or blink in progress, a spent dwell whose box the gaze has not left yet, and the
// wheel's fractions of a notch. For test programs that keep the library loaded from test to test.
HAKMAR_API int HakmarTest_Forget_Gestures();

using HakmarTestSoundCallback = void (*)(const char* wavPath, int event, double threshold,
                                         void* user);
HAKMAR_API int HakmarTest_Set_Sound_Sink(HakmarTestSoundCallback callback, void* user);

// Called on the caller's thread each time Hakmar_Resume has resumed a source, before it returns;
// null removes it. A test acts there in the moment right after a resume, as another thread of
// the program may. The callback may call the library.
using HakmarTestResumeCallback = void (*)(void* user);
HAKMAR_API int HakmarTest_Set_Resume_Callback(HakmarTestResumeCallback callback, void* user);

// How many events wait for Hakmar_Get_Event_Data.
HAKMAR_API int HakmarTest_Waiting_Events();

}  // extern "C"
