// The exported entry points of libHakmar: argument checks, then the library's parts. No
// exception leaves an entry point.
#include <cmath>
#include <string>

#include "ExportGuard.h"
#include "HakmarLibrary.h"
#include "hakmar/Hakmar.h"
#include "platform/Clock.h"

using hakmar::HakmarLibrary;
using hakmar::RectPix;

namespace {

using hakmar::exports::engine;
using hakmar::exports::guarded;
// Shorthand for the one library instance. The entry points use it for the parts that sit outside
// the engine: hooks, gaze, desktop and life cycle.
HakmarLibrary& library() { return HakmarLibrary::instance(); }

// After a route, a pause or the keyboard hook changed: the grabbed click keys follow.
void refreshClickKeys() {
  // hooks() gives null before initialization or after clean-up, and then there are no grabs to
  // follow.
  if (auto hooks = library().hooks()) hooks->refreshClickKeyGrabs();
}

}  // namespace

extern "C" {

// ---- Life ----

HAKMAR_API int Hakmar_Initialize() {
  // guarded returns HAKMAR_INTERNAL_ERROR in place of any exception, so every entry point wrapped
  // this way answers with a HakmarResult code.
  return guarded([] { return library().initialize(); });
}

HAKMAR_API int Hakmar_CleanUp() {
  return guarded([] { return library().cleanUp(); });
}

HAKMAR_API int Hakmar_GetState() {
  return guarded([] { return library().state(); });
}

// ---- Settings ----

HAKMAR_API int HakmarSettings_SetValue(const char* name, double value) {
  return guarded([&] {
    // A null name is rejected here. Any other name, known or not, goes to the settings, whose own
    // result is returned unchanged.
    if (name == nullptr) return int(HAKMAR_INVALID_ARGUMENT);
    return engine().settings().setValue(name, value);
  });
}

HAKMAR_API int HakmarSettings_GetValue(const char* name, double* value) {
  return guarded([&] {
    if (name == nullptr || value == nullptr) return int(HAKMAR_INVALID_ARGUMENT);
    return engine().settings().getValue(name, *value);
  });
}

HAKMAR_API int HakmarSettings_GetInfo(const char* name, Hakmar_Setting_Info* info) {
  return guarded([&] {
    if (name == nullptr || info == nullptr) return int(HAKMAR_INVALID_ARGUMENT);
    return engine().settings().getInfo(name, *info);
  });
}

// ---- Events ----

HAKMAR_API int Hakmar_Get_Event_Data(HakmarEventRecord* record) {
  return guarded([&] {
    if (record == nullptr) return int(HAKMAR_INVALID_ARGUMENT);
    // The wait is bounded at 15 ms. A caller that calls in a loop therefore gets
    // HAKMAR_NOTHING_NEW after a short pause instead of blocking until an event arrives.
    return engine().events().pop(*record, std::chrono::milliseconds(15)) ? int(HAKMAR_OK)
                                                                         : int(HAKMAR_NOTHING_NEW);
  });
}

HAKMAR_API int Hakmar_Get_Next_VKey(VKeyCode* keyCode, int msWait) {
  return guarded([&] {
    if (keyCode == nullptr) return int(HAKMAR_INVALID_ARGUMENT);
    // The wait length is passed through unchecked, and the engine decides between OK and
    // NOTHING_NEW.
    return engine().nextKeyPress(*keyCode, msWait);
  });
}

// ---- Queues ----

HAKMAR_API int Hakmar_Enqueue_Action(int queue, Hakmar_Action action) {
  // Queue numbers and actions are not checked here. The queues' own result is the entry point's
  // result.
  return guarded([&] { return engine().queues().enqueue(queue, action); });
}

HAKMAR_API int Hakmar_Set_Queue_Default_Action(int queue, Hakmar_Action action) {
  return guarded([&] { return engine().queues().setDefault(queue, action); });
}

HAKMAR_API int Hakmar_Push_Front_Action(int queue, Hakmar_Action action) {
  return guarded([&] { return engine().queues().pushFront(queue, action); });
}

HAKMAR_API int Hakmar_Restore_Last_Action(int queue, Hakmar_Action* action) {
  return guarded([&] {
    if (action == nullptr) return int(HAKMAR_INVALID_ARGUMENT);
    // On success the restored action is written through the caller's pointer.
    return engine().queues().restoreLast(queue, *action);
  });
}

HAKMAR_API int Hakmar_Peek_Front_Action(int queue, Hakmar_Action* action) {
  return guarded([&] {
    if (action == nullptr) return int(HAKMAR_INVALID_ARGUMENT);
    return engine().queues().peek(queue, *action);
  });
}

HAKMAR_API int Hakmar_Flush_Queue(int queue) {
  return guarded([&] { return engine().queues().flush(queue); });
}

HAKMAR_API int Hakmar_Set_Event_Queue(Hakmar_Event event, int queue) {
  return guarded([&] { return engine().queues().setEventQueue(event, queue); });
}

HAKMAR_API int Hakmar_Set_VKey_Queue(VKeyCode keyCode, int queue) {
  return guarded([&] {
    const int result = engine().queues().setVKeyQueue(keyCode, queue);
    // Grabs are refreshed only after a successful route. A rejected route changes no key's queue,
    // so the grabbed keys stay as they were.
    if (result == HAKMAR_OK) refreshClickKeys();
    return result;
  });
}

// ---- Hooks ----

HAKMAR_API int Hakmar_Start_Mouse_Hook() {
  // The four mouse hook entry points differ only in the on and pseudo flags they hand to the
  // library.
  return guarded([] { return library().setMouseHook(true, false); });
}

HAKMAR_API int Hakmar_Stop_Mouse_Hook() {
  return guarded([] { return library().setMouseHook(false, false); });
}

HAKMAR_API int Hakmar_Start_Pseudo_Mouse_Hook() {
  return guarded([] { return library().setMouseHook(true, true); });
}

HAKMAR_API int Hakmar_Stop_Pseudo_Mouse_Hook() {
  return guarded([] { return library().setMouseHook(false, true); });
}

HAKMAR_API int Hakmar_Start_Keyboard_Hook() {
  return guarded([] { return library().setKeyboardHook(true); });
}

HAKMAR_API int Hakmar_Stop_Keyboard_Hook() {
  return guarded([] { return library().setKeyboardHook(false); });
}

// Touch screen hooks always report HAKMAR_NOT_SUPPORTED. Nothing runs here that could throw, so
// there is no guard.
HAKMAR_API int Hakmar_Start_TouchScreen_Hook() { return HAKMAR_NOT_SUPPORTED; }

HAKMAR_API int Hakmar_Stop_TouchScreen_Hook() { return HAKMAR_NOT_SUPPORTED; }

HAKMAR_API int Hakmar_Start_HotKeyPolling() {
  return guarded([] { return library().setHotKeyPolling(true); });
}

HAKMAR_API int Hakmar_Stop_HotKeyPolling() {
  return guarded([] { return library().setHotKeyPolling(false); });
}

HAKMAR_API int Hakmar_Start_CursorHook() {
  // The cursor hook amounts to hiding the cursor while it is on and showing it again when it
  // stops.
  return guarded([] { return library().setCursorHidden(true); });
}

HAKMAR_API int Hakmar_Stop_CursorHook() {
  return guarded([] { return library().setCursorHidden(false); });
}

// The reserved argument is ignored, and only the device number reaches the gaze part.
HAKMAR_API int Hakmar_Start_Sondrel2_Hook(int device, int /*reserved*/) {
  return guarded([&] { return library().gaze().start(device); });
}

HAKMAR_API int Hakmar_Stop_Sondrel2_Hook(int device) {
  return guarded([&] { return library().gaze().stop(device); });
}

HAKMAR_API int Hakmar_Set_Sondrel2_DLLPath(const char* path) {
  return guarded([&] {
    if (path == nullptr) return int(HAKMAR_INVALID_ARGUMENT);
    // The path is handed to the gaze part to load the device library, and its result is returned.
    return library().gaze().load(path);
  });
}

HAKMAR_API int Hakmar_Set_Sondrel2_OutputRect(int left, int top, int right, int bottom) {
  return guarded([&] {
    const RectPix rect = RectPix::fromEdges(left, top, right, bottom);
    // An empty output rectangle is an error here. Unlike the gaze boundary, this entry point
    // cannot switch the output rectangle off.
    if (rect.isEmpty()) return int(HAKMAR_INVALID_ARGUMENT);
    engine().setOutputRect(rect);
    return int(HAKMAR_OK);
  });
}

HAKMAR_API int Hakmar_Set_IsSharingSondrel2(bool sharing) {
  return guarded([&] { return library().setSharingDevice(sharing); });
}

HAKMAR_API int Hakmar_Update_EyesToUse() {
  return guarded([] {
    int eyes = -1;
    const int result = library().gaze().deviceEyes(eyes);
    // When the device cannot report its eyes, the engine is told -1 (unknown) rather than keeping
    // an older value. The failing result still goes back to the caller.
    engine().setDeviceEyes(result == HAKMAR_OK ? eyes : -1);
    return result;
  });
}

HAKMAR_API int Hakmar_Set_EyesToUse_For_Event(int eyes, Hakmar_Event event) {
  return guarded([&] { return engine().setEyesForEvent(eyes, event); });
}

// ---- Hot keys ----

HAKMAR_API int Hakmar_AddGlobalHotKey(Hakmar_Flags* modifiers, VKeyCode* keyCode) {
  return guarded([&] {
    if (modifiers == nullptr || keyCode == nullptr) return int(HAKMAR_INVALID_ARGUMENT);
    auto hooks = library().hooks();
    // Hot keys need the hooks part, which exists only between initialization and clean-up.
    if (!hooks) return int(HAKMAR_NOT_INITIALIZED);
    return hooks->addHotKey(*modifiers, *keyCode);
  });
}

HAKMAR_API int Hakmar_RemoveGlobalHotKey(Hakmar_Flags* modifiers, VKeyCode* keyCode) {
  return guarded([&] {
    if (modifiers == nullptr || keyCode == nullptr) return int(HAKMAR_INVALID_ARGUMENT);
    auto hooks = library().hooks();
    if (!hooks) return int(HAKMAR_NOT_INITIALIZED);
    return hooks->removeHotKey(*modifiers, *keyCode);
  });
}

// ---- Performing ----

HAKMAR_API int Hakmar_Do_Action(Hakmar_Action action) {
  return guarded([&] { return engine().doAction(action); });
}

HAKMAR_API int Hakmar_Do_Keyboard_Action(VKeyCode keyCode, bool keyUp) {
  return guarded([&] { return engine().doKey(keyCode, keyUp); });
}

HAKMAR_API int Hakmar_Do_Mouse_Move(double x, double y) {
  return guarded([&] { return engine().doMouseMove(x, y); });
}

HAKMAR_API int Hakmar_Do_Mouse_Scroll(double delta) {
  return guarded([&] { return engine().doScroll(false, delta); });
}

HAKMAR_API int Hakmar_Do_Mouse_HScroll(double delta) {
  return guarded([&] { return engine().doScroll(true, delta); });
}

HAKMAR_API int Hakmar_Start_Zoom(const int* originLeft, const int* originTop,
                                 const int* originRight, const int* originBottom,
                                 const int* zoomLeft, const int* zoomTop, const int* zoomRight,
                                 const int* zoomBottom, std::uintptr_t zoomWindow) {
  return guarded([&] {
    // All eight pointers are checked before any of them is read.
    for (const int* p : {originLeft, originTop, originRight, originBottom, zoomLeft, zoomTop,
                         zoomRight, zoomBottom}) {
      if (p == nullptr) return int(HAKMAR_INVALID_ARGUMENT);
    }
    const RectPix origin = RectPix::fromEdges(*originLeft, *originTop, *originRight, *originBottom);
    const RectPix zoom = RectPix::fromEdges(*zoomLeft, *zoomTop, *zoomRight, *zoomBottom);
    // Both rectangles must be non-empty. The zoom window handle is passed on unchecked.
    if (origin.isEmpty() || zoom.isEmpty()) return int(HAKMAR_INVALID_ARGUMENT);
    engine().startZoom(origin, zoom, zoomWindow);
    return int(HAKMAR_OK);
  });
}

HAKMAR_API int Hakmar_End_Zoom() {
  return guarded([] {
    engine().endZoom();
    return int(HAKMAR_OK);
  });
}

// ---- Pausing ----

HAKMAR_API int Hakmar_Pause(Hakmar_Source source, int what) {
  return guarded([&] {
    // setPaused answers false for a source or a what it does not accept. In that case the grabs
    // are not refreshed and the caller gets HAKMAR_INVALID_ARGUMENT.
    if (!engine().gate().setPaused(source, what, true)) return int(HAKMAR_INVALID_ARGUMENT);
    refreshClickKeys();
    return int(HAKMAR_OK);
  });
}

HAKMAR_API int Hakmar_Resume(Hakmar_Source source, int what) {
  return guarded([&] {
    if (!engine().gate().setPaused(source, what, false)) return int(HAKMAR_INVALID_ARGUMENT);
    refreshClickKeys();
    // The library hears of the resume only after the grabs follow the new pause state.
    library().resumed();
    return int(HAKMAR_OK);
  });
}

HAKMAR_API int Hakmar_Toggle() {
  return guarded([] {
    hakmar::InputGate& gate = engine().gate();
    const bool paused =
        gate.clicksPaused(HAKMAR_SOURCE_EYE) && gate.movementPaused(HAKMAR_SOURCE_EYE);
    gate.setPaused(HAKMAR_SOURCE_EYE, 0, !paused);
    return int(HAKMAR_OK);
  });
}

HAKMAR_API int Hakmar_Set_Clicks_On_This_Process(bool allowed) {
  return guarded([&] {
    // Enable_ and Disable_Clicks_On_This_Process both come here, so all three share one guard.
    engine().gate().setClicksOnThisProcess(allowed);
    return int(HAKMAR_OK);
  });
}

HAKMAR_API int Hakmar_Enable_Clicks_On_This_Process() {
  return Hakmar_Set_Clicks_On_This_Process(true);
}

HAKMAR_API int Hakmar_Disable_Clicks_On_This_Process() {
  return Hakmar_Set_Clicks_On_This_Process(false);
}

// ---- Progress sounds ----

HAKMAR_API int Hakmar_SetProgressSound(Hakmar_Event* event, double* threshold, const char* wav) {
  return guarded([&] {
    if (event == nullptr || threshold == nullptr || wav == nullptr) {
      return int(HAKMAR_INVALID_ARGUMENT);
    }
    // The event and threshold are read through their pointers, and the wav path is handed on as
    // given.
    return engine().sounds().set(*event, *threshold, wav);
  });
}

HAKMAR_API int Hakmar_EnableProgressSound(Hakmar_Event* event, double* threshold) {
  return guarded([&] {
    if (event == nullptr || threshold == nullptr) return int(HAKMAR_INVALID_ARGUMENT);
    return engine().sounds().setEnabled(*event, *threshold, true);
  });
}

HAKMAR_API int Hakmar_DisableProgressSound(Hakmar_Event* event, double* threshold) {
  return guarded([&] {
    if (event == nullptr || threshold == nullptr) return int(HAKMAR_INVALID_ARGUMENT);
    return engine().sounds().setEnabled(*event, *threshold, false);
  });
}

// ---- Gaze rules ----

HAKMAR_API int Hakmar_Set_Exe_Dwell(const char* exe, bool enabled) {
  return guarded([&] {
    // The engine stores the name in its own form (lower case, without ".exe"), so the caller's
    // spelling and case do not matter.
    if (exe == nullptr) return int(HAKMAR_INVALID_ARGUMENT);
    engine().setExeDwell(exe, enabled);
    return int(HAKMAR_OK);
  });
}

HAKMAR_API int Hakmar_Disable_Exe_Dwell(const char* exe) {
  return Hakmar_Set_Exe_Dwell(exe, false);
}

HAKMAR_API int Hakmar_Enable_Exe_Dwell(const char* exe) { return Hakmar_Set_Exe_Dwell(exe, true); }

HAKMAR_API int Hakmar_Set_GazeBoundary(double* left, double* top, double* right, double* bottom) {
  return guarded([&] {
    if (left == nullptr || top == nullptr || right == nullptr || bottom == nullptr) {
      return int(HAKMAR_INVALID_ARGUMENT);
    }
    // Edges that are NaN or infinite are rejected before any rectangle is built from them.
    for (double v : {*left, *top, *right, *bottom}) {
      if (!std::isfinite(v)) return int(HAKMAR_INVALID_ARGUMENT);
    }
    const RectPix rect = RectPix::fromEdges(*left, *top, *right, *bottom);
    // Only all four edges exactly zero means no boundary, and the empty rectangle then switches it
    // off. For example, (0, 0, 0, 0) switches the boundary off, while (0, 0, 1920, 1080) sets one.
    const bool none = *left == 0 && *top == 0 && *right == 0 && *bottom == 0;
    engine().setGazeBoundary(none ? RectPix{} : rect);
    return int(HAKMAR_OK);
  });
}

HAKMAR_API int Hakmar_Set_EyeClickPixelTrimming(int* left, int* top, int* width, int* height) {
  return guarded([&] {
    if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) {
      return int(HAKMAR_INVALID_ARGUMENT);
    }
    // Bad values switch trimming off instead of failing. For example, left -1, or width 0, or
    // height -5 each turns trimming off and the call still returns OK.
    const bool off = *left < 0 || *top < 0 || *width <= 0 || *height <= 0;
    engine().setClickTrimming(off ? RectPix{}
                                  : RectPix::fromCornerAndSize(*left, *top, *width, *height));
    return int(HAKMAR_OK);
  });
}

HAKMAR_API int Hakmar_Mouse_Hook_Set_UseCustomInfo(bool enabled) {
  return guarded([&] {
    auto desktop = library().desktop();
    // Without a desktop there is nothing that could recognize the library's own input, so the call
    // fails as not initialized.
    if (!desktop) return int(HAKMAR_NOT_INITIALIZED);
    desktop->setOwnInputRecognition(enabled);
    return int(HAKMAR_OK);
  });
}

HAKMAR_API int Hakmar_Eye_Dwell_EnableMovementLock(bool enabled) {
  return guarded([&] {
    // The flag is stored on the engine under its lock and takes effect for the dwell processing of
    // the following gaze samples.
    engine().setMovementLock(enabled);
    return int(HAKMAR_OK);
  });
}

}  // extern "C"
