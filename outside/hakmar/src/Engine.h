// The hook library's logic: turns gaze samples, real mouse and keyboard input and hot keys into
// cursor movement, dwell and blink gestures, key clicks and events, takes the actions from the
// queues and performs them on the desktop. Knows nothing of X11 or of the device library; the X
// input thread, the gaze thread and the entry points feed it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "ActionPerformer.h"
#include "ActionQueues.h"
#include "BlinkDetector.h"
#include "Desktop.h"
#include "DwellDetector.h"
#include "EventQueue.h"
#include "GazeSample.h"
#include "HookSettings.h"
#include "InputGate.h"
#include "ProgressSounds.h"

namespace hakmar {

// Thread-safe: every function may be called from any thread.
class Engine {
 public:
  Engine();

  HookSettings& settings() { return settings_; }
  ActionQueues& queues() { return queues_; }
  EventQueue& events() { return events_; }
  InputGate& gate() { return gate_; }
  ProgressSounds& sounds() { return sounds_; }

  // The desktop actions go to; null while there is no X server (gestures are then still
  // detected and reported, but nothing is moved or performed).
  void setDesktop(std::shared_ptr<Desktop> desktop);

  // ---- Gaze rules ----
  void setOutputRect(RectPix rect);
  RectPix outputRect() const;
  bool hasOutputRect() const;
  // Empty rectangles switch these off.
  void setGazeBoundary(RectPix rect);
  void setClickTrimming(RectPix rect);
  void setMovementLock(bool enabled);
  void setExeDwell(const std::string& exe, bool enabled);
  // HakmarResult.
  int setEyesForEvent(int eyes, int event);
  // The eyes the device itself tracks (HakmarEyes), or -1 when unknown.
  void setDeviceEyes(int eyes);
  void startZoom(RectPix origin, RectPix zoom, std::uintptr_t zoomWindow);
  void endZoom();
  bool isZooming() const;

  // ---- Hooks: whether real input is looked at ----
  void setMouseHook(bool on, bool pseudo);
  void setKeyboardHook(bool on);
  void setHotKeyPolling(bool on);
  bool mouseHookOn() const;
  bool keyboardHookOn() const;
  bool hotKeyPollingOn() const;

  // ---- Input ----
  void onGazeSample(const GazeSample& sample);
  // Real (not the library's own) mouse and keyboard input, times on the suite's clock.
  void onPointerMoved(PointPix position, double nowMs);
  void onButton(int xButton, bool press, PointPix position, double nowMs);
  void onKey(VKeyCode key, bool press, double nowMs);
  void onHotKey(VKeyCode key, std::int32_t modifiers, double nowMs);
  // Waits up to msWait for the next real key press (HakmarResult OK or NOTHING_NEW).
  int nextKeyPress(VKeyCode& key, int msWait);

  // ---- Performing for callers (HakmarResult) ----
  int doAction(Hakmar_Action action);
  int doKey(VKeyCode key, bool keyUp);
  int doMouseMove(double x, double y);
  int doScroll(bool horizontal, double delta);

  // Forgets running and spent gestures and the wheel's fractions (HakmarTest_Forget_Gestures).
  void forgetGestures();

 private:
  struct EventSpec {
    Hakmar_Event kind;
    double progress;
    Hakmar_Action action;
    PointF point;
    Hakmar_Source source;
    VKeyCode vk = 0;
    std::optional<std::int32_t> flags = std::nullopt;  // computed at the point when empty
  };

  void processBlink(const GazeSample& sample, bool enabled);
  void processDwell(const GazeSample& sample, PointF gaze, bool enabled);
  bool blinkReliable(double nowMs) const;
  bool eyesClosed(const GazeSample& sample) const;
  bool dwellAllowedAt(PointF point);
  // The top-level window a gesture at `point` would click (0 for none, or without a desktop).
  std::uintptr_t windowUnder(PointF point);
  // Whether the window under the running dwell is still the one it began on: asked every
  // kWindowCheckMs of the gaze's time and before the click, where it was asked before. A dwell
  // whose window changed (one appeared over its point, was raised or moved there, or went)
  // begins again there.
  DwellStep keepToItsWindow(const DwellStep& step, double nowMs, PointF gaze);
  void moveCursorWithGaze(PointF target);
  void scrollWithGaze(PointF gaze, double nowMs);
  // Takes the queue's action and performs it at point (unless it lies on this process's windows
  // and clicks there are off), then reports it. An eye gesture's point is a gaze point, which
  // zoom and trimming map to the click's target; a key click's point is the cursor itself.
  void complete(Hakmar_Event kind, Hakmar_Source source, int queue, double progress, PointF point,
                VKeyCode vk);
  int perform(Hakmar_Action action, std::optional<PointF> at);
  PointF clickTarget(PointF point) const;
  PointF zoomed(PointF point) const;
  void emit(const EventSpec& event);
  std::int32_t flagsAt(PointF point);

  HookSettings settings_;
  ActionQueues queues_;
  EventQueue events_;
  InputGate gate_;
  ProgressSounds sounds_;

  mutable std::mutex mutex_;  // everything below
  std::shared_ptr<Desktop> desktop_;
  ActionPerformer performer_;
  RectPix outputRect_;
  bool hasOutputRect_ = false;
  RectPix gazeBoundary_;
  RectPix clickTrimming_;
  bool movementLock_ = true;
  std::set<std::string> noDwellExes_;  // lower case, without ".exe"
  std::map<int, int> eyesForEvent_;
  int deviceEyes_ = -1;
  bool zooming_ = false;
  RectPix zoomOrigin_;
  RectPix zoomRect_;
  std::uintptr_t zoomWindow_ = 0;
  bool mouseHook_ = false;
  bool pseudoMouseHook_ = false;
  bool keyboardHook_ = false;
  bool hotKeyPolling_ = false;

  // Gaze state.
  DwellDetector dwell_;
  BlinkDetector blink_;
  PointF lastGaze_;
  bool haveGaze_ = false;
  std::optional<double> invalidSinceMs_;
  bool gazeLostReported_ = false;
  PointF blinkPoint_;
  PointF dwellPoint_;
  // The top-level windows the blink and the running dwell began on (none until the gaze stayed
  // a sample), and when the dwell's was last asked (gaze time).
  std::uintptr_t blinkWindow_ = 0;
  std::optional<std::uintptr_t> dwellWindow_;
  PointF dwellWindowPoint_;  // where dwellWindow_ was asked
  double dwellWindowAskedMs_ = 0.0;
  double gestureProgress_[2] = {0.0, 0.0};            // last progress of the blink and of the dwell
  std::deque<std::pair<double, bool>> recentFrames_;  // time, eyes found
  std::optional<PointPix> cursorSet_;                 // where the library last put the cursor
  bool wheelAxisOn_[2] = {false, false};
  PointF wheelAnchor_;
  double wheelLastStepMs_ = 0.0;

  // Hand input state.
  std::set<VKeyCode> clickKeysDown_;
  std::set<VKeyCode> keysDown_;
  double ownKeySentMs_ = -1e300;

  // Next key press for nextKeyPress().
  std::mutex keyMutex_;
  std::condition_variable keyPressed_;
  std::uint64_t keyPressCount_ = 0;
  VKeyCode lastKeyPress_ = 0;
};

}  // namespace hakmar
