// The hook library's logic: gaze, gestures, hand input, queues and events.
#include "Engine.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <limits>

#include "hakmar/Hakmar.h"
#include "platform/Clock.h"

namespace hakmar {
namespace {

// A dwell survives gaps in the gaze (an ordinary blink) up to this long.
constexpr double kDwellGazeGapMs = 300.0;
// Blink reliability is judged over this much of the recent past.
constexpr double kQualityWindowMs = 1000.0;
// Gaze wheel scrolling: one notch this often while the gaze is outside the dead zone.
constexpr double kWheelStepMs = 100.0;
// Used as a stall end that no gaze time reaches: eye movement stays stalled while a click key is
// held, until its release sets a real end.
constexpr double kForever = std::numeric_limits<double>::infinity();
// How often a running dwell asks which window lies under it (gaze time); it asks before its
// click too. A window that comes and goes again in less is not seen.
constexpr double kWindowCheckMs = 100.0;
// The dwell box is sized from this area until an output rectangle is known.
constexpr RectPix kFallbackArea{0, 0, 1279, 1023};

// Indices into gestureProgress_, which keeps the last progress each gesture reported so sounds_
// can tell which percentages a new step crossed.
constexpr int kBlinkIndex = 0;
constexpr int kDwellIndex = 1;

// Lower-cases the name and strips one trailing ".exe", so "Foo.EXE", "foo.exe" and "foo" all give
// the key "foo".
std::string exeKey(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".exe") == 0)
    name.resize(name.size() - 4);
  return name;
}

// Only the X button numbers of MouseButton map to clicks; every other number gives
// HAKMAR_NO_ACTION, which onButton ignores.
Hakmar_Action buttonAction(int xButton) {
  switch (xButton) {
    case 1:
      return DO_LEFT_CLICK;
    case 2:
      return DO_MIDDLE_CLICK;
    case 3:
      return DO_RIGHT_CLICK;
    case 8:
      return DO_X1_CLICK;
    case 9:
      return DO_X2_CLICK;
    default:
      return HAKMAR_NO_ACTION;
  }
}

}  // namespace

Engine::Engine() = default;

void Engine::setDesktop(std::shared_ptr<Desktop> desktop) {
  std::lock_guard lock(mutex_);
  desktop_ = std::move(desktop);
  // The remembered cursor position belonged to the old desktop; without this reset the next gaze
  // move to that pixel would be skipped as unchanged.
  cursorSet_.reset();
}

// ---- Gaze rules ----

void Engine::setOutputRect(RectPix rect) {
  std::lock_guard lock(mutex_);
  outputRect_ = rect;
  // Lets callers tell a rectangle that was set from the default one.
  hasOutputRect_ = true;
}

RectPix Engine::outputRect() const {
  std::lock_guard lock(mutex_);
  return outputRect_;
}

bool Engine::hasOutputRect() const {
  std::lock_guard lock(mutex_);
  return hasOutputRect_;
}

void Engine::setGazeBoundary(RectPix rect) {
  std::lock_guard lock(mutex_);
  gazeBoundary_ = rect;
}

void Engine::setClickTrimming(RectPix rect) {
  std::lock_guard lock(mutex_);
  clickTrimming_ = rect;
}

void Engine::setMovementLock(bool enabled) {
  std::lock_guard lock(mutex_);
  movementLock_ = enabled;
}

void Engine::setExeDwell(const std::string& exe, bool enabled) {
  std::lock_guard lock(mutex_);
  if (enabled) {
    // Keys go through exeKey, so enabling "Foo.exe" removes an entry disabled as "foo".
    noDwellExes_.erase(exeKey(exe));
  } else {
    noDwellExes_.insert(exeKey(exe));
  }
}

int Engine::setEyesForEvent(int eyes, int event) {
  // The eyes value is checked before the lock is taken; event itself is not checked. In this file
  // only the blink entry is read, by eyesClosed.
  if (eyes < HAKMAR_EYES_LEFT || eyes > HAKMAR_EYES_BOTH) return HAKMAR_INVALID_ARGUMENT;
  std::lock_guard lock(mutex_);
  eyesForEvent_[event] = eyes;
  return HAKMAR_OK;
}

void Engine::setDeviceEyes(int eyes) {
  std::lock_guard lock(mutex_);
  deviceEyes_ = eyes;
}

void Engine::startZoom(RectPix origin, RectPix zoom, std::uintptr_t zoomWindow) {
  std::lock_guard lock(mutex_);
  zooming_ = true;
  zoomOrigin_ = origin;
  zoomRect_ = zoom;
  // The zoom window is looked through by every ownerAt and topLevelAt call, so clicks and dwell
  // checks see what lies under the magnifier.
  zoomWindow_ = zoomWindow;
}

void Engine::endZoom() {
  std::lock_guard lock(mutex_);
  zooming_ = false;
  zoomWindow_ = 0;
}

bool Engine::isZooming() const {
  std::lock_guard lock(mutex_);
  return zooming_;
}

// ---- Hooks ----

void Engine::setMouseHook(bool on, bool pseudo) {
  std::lock_guard lock(mutex_);
  mouseHook_ = on;
  // A pseudo hook only counts while the hook is on; pseudo input reports events but never stalls
  // the eye.
  pseudoMouseHook_ = on && pseudo;
}

void Engine::setKeyboardHook(bool on) {
  std::lock_guard lock(mutex_);
  keyboardHook_ = on;
  if (!on) {
    // A click key held while the hook stops never comes up here: its stall ends now.
    if (!clickKeysDown_.empty()) gate_.stallEyeMovementUntil(0.0);
    clickKeysDown_.clear();
    // Cleared so that the next press of any key is not taken for auto-repeat.
    keysDown_.clear();
  }
}

void Engine::setHotKeyPolling(bool on) {
  std::lock_guard lock(mutex_);
  hotKeyPolling_ = on;
}

bool Engine::mouseHookOn() const {
  std::lock_guard lock(mutex_);
  return mouseHook_;
}

bool Engine::keyboardHookOn() const {
  std::lock_guard lock(mutex_);
  return keyboardHook_;
}

bool Engine::hotKeyPollingOn() const {
  std::lock_guard lock(mutex_);
  return hotKeyPolling_;
}

// ---- Gaze ----

void Engine::onGazeSample(const GazeSample& sample) {
  // Order matters here. Frames are logged for blink reliability first. Blink runs before dwell, so
  // a blink starting this sample breaks the dwell and the dwell then sees the eyes closed. The
  // gaze-lost event fires once per loss: with blinkCancelTimeS 0.5 and invalid samples from
  // t=1000, it fires at the first sample at or after t=1500.
  std::lock_guard lock(mutex_);
  const double t = sample.timeMs;
  recentFrames_.emplace_back(t, sample.leftFound || sample.rightFound);
  while (!recentFrames_.empty() && recentFrames_.front().first < t - kQualityWindowMs) {
    recentFrames_.pop_front();
  }

  // An invalid sample carries on with the last valid gaze.
  PointF gaze = lastGaze_;
  if (sample.valid) {
    // Events carry the gaze as it is, beyond the screen's edge too (the front end opens hot
    // spots and resumes a paused tracker on a look past the edge); only the cursor is kept on
    // the screen.
    gaze = gazeBoundary_.isEmpty() ? sample.point : gazeBoundary_.clamp(sample.point);
    lastGaze_ = gaze;
    haveGaze_ = true;
    invalidSinceMs_.reset();
    gazeLostReported_ = false;
  } else if (!invalidSinceMs_) {
    invalidSinceMs_ = t;
  }

  // Clicks wait while eye clicks are paused or the eye is stalled by hand input.
  const bool clicksOk = !gate_.clicksPaused(HAKMAR_SOURCE_EYE) && !gate_.eyeStalled(t);
  processBlink(sample, clicksOk && queues_.eventQueue(HAKMAR_EVENT_BLINK) != 0);

  const double cancelMs = settings_.values().blinkCancelTimeS * 1000.0;
  if (!sample.valid && invalidSinceMs_ && haveGaze_ && !gazeLostReported_ &&
      t - *invalidSinceMs_ >= cancelMs) {
    gazeLostReported_ = true;
    emit({HAKMAR_EVENT_GAZE_LOST, kHakmarProgressNone, HAKMAR_NO_ACTION, lastGaze_,
          HAKMAR_SOURCE_EYE});
  }

  processDwell(sample, gaze,
               clicksOk && queues_.eventQueue(HAKMAR_EVENT_DWELL) != 0 && !blink_.isClosed());
}

void Engine::processBlink(const GazeSample& sample, bool enabled) {
  const double t = sample.timeMs;
  // Turning blinks off mid-blink still reports its end, so listeners never see a blink that never
  // ends.
  if (!enabled) {
    if (blink_.isClosed()) {
      emit({HAKMAR_EVENT_BLINK, kHakmarProgressEnded, HAKMAR_NO_ACTION, blinkPoint_,
            HAKMAR_SOURCE_EYE});
    }
    blink_.reset();
    return;
  }
  const bool closed = eyesClosed(sample);
  // A blink only begins while tracking is good enough to time it.
  if (!blink_.isClosed() && closed && !blinkReliable(t)) return;

  const HookSettingValues v = settings_.values();
  const BlinkConfig config{v.blinkNormalTimeS * 1000.0, v.blinkLongTimeS * 1000.0,
                           v.blinkCancelTimeS * 1000.0};
  const BlinkStep step = blink_.feed(t, closed, config);
  const int queue = queues_.eventQueue(HAKMAR_EVENT_BLINK);
  double& lastProgress = gestureProgress_[kBlinkIndex];
  // Start resets the progress rather than sounding; every later phase sounds the thresholds
  // crossed since the last step.
  if (step.phase != BlinkPhase::kNone && step.phase != BlinkPhase::kStarted) {
    sounds_.crossed(HAKMAR_EVENT_BLINK, lastProgress, step.progressPercent);
    lastProgress = step.progressPercent;
  }
  switch (step.phase) {
    case BlinkPhase::kNone:
      return;
    case BlinkPhase::kStarted:
      blinkPoint_ = lastGaze_;
      blinkWindow_ = windowUnder(blinkPoint_);
      lastProgress = 0.0;
      if (dwell_.breakOff()) {
        emit({HAKMAR_EVENT_DWELL, kHakmarProgressEnded, HAKMAR_NO_ACTION, dwellPoint_,
              HAKMAR_SOURCE_EYE});
      }
      // The start event carries queues_.next for the queue, while completion goes through
      // complete, which decides between next and take.
      emit({HAKMAR_EVENT_BLINK, kHakmarProgressNone, queues_.next(queue), blinkPoint_,
            HAKMAR_SOURCE_EYE});
      return;
    case BlinkPhase::kProgress:
      emit({HAKMAR_EVENT_BLINK, step.progressPercent, HAKMAR_NO_ACTION, blinkPoint_,
            HAKMAR_SOURCE_EYE});
      return;
    case BlinkPhase::kClick:
    case BlinkPhase::kLongClick:
      if (windowUnder(blinkPoint_) != blinkWindow_) {
        // The eyes were closed while another window came there: the person never saw what the
        // blink would click. The blink ends unused.
        emit({HAKMAR_EVENT_BLINK, kHakmarProgressEnded, HAKMAR_NO_ACTION, blinkPoint_,
              HAKMAR_SOURCE_EYE});
        return;
      }
      if (step.phase == BlinkPhase::kClick) {
        complete(HAKMAR_EVENT_BLINK, HAKMAR_SOURCE_EYE, queue, step.progressPercent, blinkPoint_,
                 0);
        return;
      }
      // A long blink uses its own queue when one is routed; otherwise it falls through and ends
      // unused.
      if (int longQueue = queues_.eventQueue(HAKMAR_EVENT_LONG_BLINK); longQueue != 0) {
        complete(HAKMAR_EVENT_LONG_BLINK, HAKMAR_SOURCE_EYE, longQueue, step.progressPercent,
                 blinkPoint_, 0);
        return;
      }
      [[fallthrough]];
    case BlinkPhase::kTooShort:
    case BlinkPhase::kCancelled:
      emit({HAKMAR_EVENT_BLINK, kHakmarProgressEnded, HAKMAR_NO_ACTION, blinkPoint_,
            HAKMAR_SOURCE_EYE});
      return;
  }
}

void Engine::processDwell(const GazeSample& sample, PointF gaze, bool enabled) {
  const double t = sample.timeMs;
  auto endDwell = [&] {
    if (dwell_.breakOff()) {
      emit({HAKMAR_EVENT_DWELL, kHakmarProgressEnded, HAKMAR_NO_ACTION, dwellPoint_,
            HAKMAR_SOURCE_EYE});
    }
  };
  // Gaps shorter than kDwellGazeGapMs keep the dwell: with invalid samples from t=1000, a sample
  // at 1200 keeps it and one at 1300 ends it.
  if (!sample.valid) {
    if (invalidSinceMs_ && t - *invalidSinceMs_ >= kDwellGazeGapMs) endDwell();
    return;
  }
  const bool movementOk = !gate_.movementPaused(HAKMAR_SOURCE_EYE) && !gate_.eyeMovementStalled(t);
  // With dwell off, or over an excluded program, the gaze still reports moves and steers the
  // cursor or the wheel. The move event is skipped while the eyes are closed.
  if (!enabled || !dwellAllowedAt(gaze)) {
    endDwell();
    if (!blink_.isClosed()) {
      emit({HAKMAR_EVENT_MOVE, kHakmarProgressNone, HAKMAR_NO_ACTION, gaze, HAKMAR_SOURCE_EYE});
    }
    if (movementOk) moveCursorWithGaze(gaze);
    scrollWithGaze(gaze, t);
    return;
  }

  const HookSettingValues v = settings_.values();
  const RectPix area = outputRect_.isEmpty() ? kFallbackArea : outputRect_;
  // The box is a percentage of the area. For example, 5 percent of an area 1000 pixels wide gives
  // a box 50 pixels wide, half-width 25 around the mean.
  const DwellConfig config{v.eyeDwellTimeS * 1000.0,
                           v.eyeDwellAreaWidthPercent * area.width() / 100.0,
                           v.eyeDwellAreaHeightPercent * area.height() / 100.0, movementLock_,
                           v.eyeDwellLockMovementPercent};
  const DwellStep step = keepToItsWindow(dwell_.feed(t, gaze, config), t, gaze);
  const int queue = queues_.eventQueue(HAKMAR_EVENT_DWELL);
  double& lastProgress = gestureProgress_[kDwellIndex];
  // The ended event uses the previous dwell point before it is overwritten below.
  if (step.broken) {
    emit({HAKMAR_EVENT_DWELL, kHakmarProgressEnded, HAKMAR_NO_ACTION, dwellPoint_,
          HAKMAR_SOURCE_EYE});
  }
  dwellPoint_ = step.point;
  switch (step.phase) {
    case DwellPhase::kNone:
      emit({HAKMAR_EVENT_MOVE, kHakmarProgressNone, HAKMAR_NO_ACTION, gaze, HAKMAR_SOURCE_EYE});
      break;
    case DwellPhase::kStarted:
      lastProgress = 0.0;
      emit({HAKMAR_EVENT_DWELL, kHakmarProgressNone, queues_.next(queue), step.point,
            HAKMAR_SOURCE_EYE});
      break;
    case DwellPhase::kProgress:
      sounds_.crossed(HAKMAR_EVENT_DWELL, lastProgress, step.progressPercent);
      lastProgress = step.progressPercent;
      emit({HAKMAR_EVENT_DWELL, step.progressPercent, HAKMAR_NO_ACTION, step.point,
            HAKMAR_SOURCE_EYE});
      break;
    case DwellPhase::kCompleted:
      if (!outputRect_.isEmpty() && !outputRect_.contains(step.point.rounded())) {
        // A look beyond the screen's edge opens a toolbar there; it asks for no click, and one
        // would land on the edge pixel, on the toolbar sliding in. The dwell ends unused (and
        // spent: resting there longer starts none).
        emit({HAKMAR_EVENT_DWELL, kHakmarProgressEnded, HAKMAR_NO_ACTION, step.point,
              HAKMAR_SOURCE_EYE});
        break;
      }
      sounds_.crossed(HAKMAR_EVENT_DWELL, lastProgress, step.progressPercent);
      lastProgress = step.progressPercent;
      complete(HAKMAR_EVENT_DWELL, HAKMAR_SOURCE_EYE, queue, step.progressPercent, step.point, 0);
      // Returning here leaves the cursor where the click put it on this sample.
      return;
  }
  if (movementOk) moveCursorWithGaze(step.locked ? step.point : gaze);
  scrollWithGaze(gaze, t);
}

// The window is first asked at the dwell's first progress step. For example, asked at t=1000, a
// progress step at 1050 asks nothing, while one at 1100 asks again. A completed step asks in any
// case, so the click is checked against the window.
DwellStep Engine::keepToItsWindow(const DwellStep& step, double nowMs, PointF gaze) {
  if (step.phase == DwellPhase::kStarted || step.phase == DwellPhase::kNone) {
    // Its window is asked once the gaze stays (a gaze on its way asks nothing).
    dwellWindow_.reset();
    return step;
  }
  if (!dwellWindow_) {
    dwellWindowPoint_ = step.point;
    dwellWindow_ = windowUnder(step.point);
    dwellWindowAskedMs_ = nowMs;
    if (step.phase != DwellPhase::kCompleted) return step;
  }
  if (step.phase != DwellPhase::kCompleted && nowMs - dwellWindowAskedMs_ < kWindowCheckMs) {
    return step;
  }
  dwellWindowAskedMs_ = nowMs;
  // Asked where it was asked before: what changed there is the windows, not where the gaze is
  // (a dwell whose point drifts onto the window beside stays on what the person saw there).
  if (windowUnder(dwellWindowPoint_) != *dwellWindow_) {
    // Whatever the person rested on, it is not what lies there now: they get a whole dwell on
    // what they see, and its feedback begins again.
    dwellPoint_ = step.point;  // where the dwell that ends was shown
    dwellWindow_.reset();
    return dwell_.startAgain(nowMs, gaze);
  }
  // A point that moved by at least a whole pixel becomes the new place to ask, with its own
  // window, so drift alone never restarts the dwell.
  if (step.point.rounded() != dwellWindowPoint_.rounded()) {
    dwellWindowPoint_ = step.point;
    dwellWindow_ = windowUnder(step.point);
  }
  return step;
}

std::uintptr_t Engine::windowUnder(PointF point) {
  // Without a desktop every point reads as window 0, so no window change is ever seen.
  if (!desktop_) return 0;
  // Beyond the screen's edge nothing is clicked, whatever window reaches there (a toolbar
  // sliding in, a hot spot).
  const PointPix target = clickTarget(point).rounded();
  if (!outputRect_.isEmpty() && !outputRect_.contains(target)) return 0;
  return desktop_->topLevelAt(target, zoomWindow_);
}

// For example, 31 frames spanning 1000 ms give 30 fps, and 27 of them with an eye found give about
// 87 percent. Both must reach the settings. Fewer than two frames, or a zero span, fail.
bool Engine::blinkReliable(double nowMs) const {
  if (recentFrames_.size() < 2) return false;
  const HookSettingValues v = settings_.values();
  const double spanMs = nowMs - recentFrames_.front().first;
  const double fps = spanMs > 0.0 ? (recentFrames_.size() - 1) * 1000.0 / spanMs : 0.0;
  const auto found = std::count_if(recentFrames_.begin(), recentFrames_.end(),
                                   [](const auto& frame) { return frame.second; });
  const double foundPercent = 100.0 * found / recentFrames_.size();
  return fps >= v.blinkRequiredFps && foundPercent >= v.blinkRequiredSoftwarePercent;
}

bool Engine::eyesClosed(const GazeSample& sample) const {
  // Without a setting for blinks, both eyes must be lost to count as closed.
  int eyes = HAKMAR_EYES_BOTH;
  if (auto it = eyesForEvent_.find(HAKMAR_EVENT_BLINK); it != eyesForEvent_.end()) {
    eyes = it->second;
  }
  // A device that tracks one eye only can see only that eye close.
  if (deviceEyes_ == HAKMAR_EYES_LEFT || deviceEyes_ == HAKMAR_EYES_RIGHT) eyes = deviceEyes_;
  switch (eyes) {
    case HAKMAR_EYES_LEFT:
      return !sample.leftFound;
    case HAKMAR_EYES_RIGHT:
      return !sample.rightFound;
    case HAKMAR_EYES_EITHER:
      return !sample.leftFound || !sample.rightFound;
    default:
      return !sample.leftFound && !sample.rightFound;
  }
}

bool Engine::dwellAllowedAt(PointF point) {
  // An empty exclusion set skips the desktop query entirely. A window whose program is unknown
  // allows dwell.
  if (noDwellExes_.empty() || !desktop_) return true;
  const WindowOwner owner = desktop_->ownerAt(point.rounded(), zoomWindow_);
  return owner.executable.empty() || noDwellExes_.count(exeKey(owner.executable)) == 0;
}

void Engine::moveCursorWithGaze(PointF gaze) {
  // While gaze scrolling runs, the gaze turns the wheel instead of moving the cursor.
  if (wheelAxisOn_[0] || wheelAxisOn_[1]) return;
  const PointF onScreen = outputRect_.isEmpty() ? gaze : outputRect_.clamp(gaze);
  const PointPix target = zoomed(onScreen).rounded();
  // A target equal to the last set pixel is not sent again. cursorSet_ changes only when the move
  // succeeds.
  if (cursorSet_ && *cursorSet_ == target) return;
  if (desktop_ && desktop_->moveCursor(target)) cursorSet_ = target;
}

// The dead zone is half the dwell box around the anchor. For example, 6 percent of a 1000 pixel
// high output gives deadY 30, so a gaze 40 pixels above the anchor turns one notch up. Each axis
// turns at most one notch per kWheelStepMs. The output rectangle is used without a fallback.
void Engine::scrollWithGaze(PointF gaze, double nowMs) {
  if (!desktop_ || (!wheelAxisOn_[0] && !wheelAxisOn_[1])) return;
  // The gaze turns the wheel in place of moving the cursor: with eye movement paused (the front
  // end turning the wheel itself, say) it turns nothing.
  if (gate_.movementPaused(HAKMAR_SOURCE_EYE)) return;
  if (nowMs - wheelLastStepMs_ < kWheelStepMs) return;
  const HookSettingValues v = settings_.values();
  const double deadX = v.eyeDwellAreaWidthPercent * outputRect_.width() / 200.0;
  const double deadY = v.eyeDwellAreaHeightPercent * outputRect_.height() / 200.0;
  const double dy = gaze.y - wheelAnchor_.y;
  const double dx = gaze.x - wheelAnchor_.x;
  bool stepped = false;
  if (wheelAxisOn_[0] && std::abs(dy) > deadY) stepped |= desktop_->wheel(false, dy < 0 ? 1 : -1);
  if (wheelAxisOn_[1] && std::abs(dx) > deadX) stepped |= desktop_->wheel(true, dx > 0 ? 1 : -1);
  if (stepped) wheelLastStepMs_ = nowMs;
}

// ---- Completing gestures ----

void Engine::complete(Hakmar_Event kind, Hakmar_Source source, int queue, double progress,
                      PointF point, VKeyCode vk) {
  // Only eye gestures go through zoom and trimming; hand input already lands where it is.
  const PointF target = source == HAKMAR_SOURCE_EYE ? clickTarget(point) : point;
  WindowOwner owner;
  if (desktop_) owner = desktop_->ownerAt(target.rounded(), zoomWindow_);
  std::int32_t flags = desktop_ ? desktop_->modifiers() : 0;
  Hakmar_Action action;
  if (owner.onThisProcess) flags |= HAKMAR_FLAG_ON_THIS_PROCESS;
  // Over this library's own process, with such clicks not allowed, the action is only reported: it
  // is neither taken from the queue nor performed.
  if (owner.onThisProcess && !gate_.clicksOnThisProcess()) {
    action = queues_.next(queue);
  } else {
    action = queues_.take(queue);
    perform(action, target);
  }
  // Flags are passed explicitly so emit does not ask the desktop again.
  emit({kind, progress, action, point, source, vk, flags});
}

int Engine::perform(Hakmar_Action action, std::optional<PointF> at) {
  switch (action) {
    case DO_V_WHEEL_SCROLL_START:
    case DO_H_WHEEL_SCROLL_START:
      // Index 0 is the vertical axis and 1 the horizontal. The anchor is the given point, else the
      // last gaze.
      wheelAxisOn_[action == DO_H_WHEEL_SCROLL_START ? 1 : 0] = true;
      wheelAnchor_ = at ? *at : lastGaze_;
      return HAKMAR_OK;
    case DO_V_WHEEL_SCROLL_STOP:
    case DO_H_WHEEL_SCROLL_STOP:
      wheelAxisOn_[action == DO_H_WHEEL_SCROLL_STOP ? 1 : 0] = false;
      return HAKMAR_OK;
    case DO_NOTHING:
    case HAKMAR_NO_ACTION:
      return HAKMAR_OK;
    default:
      break;
  }
  // Every action that is neither handled above nor a click is reported as not supported.
  if (!isClickAction(action)) return HAKMAR_NOT_SUPPORTED;
  if (!desktop_) return HAKMAR_NOT_INITIALIZED;
  std::optional<PointPix> target;
  if (at) target = at->rounded();
  const int result = ActionPerformer::performClick(*desktop_, action, target);
  // Remembered so that the pointer motion this click causes falls within the ignore distance in
  // onPointerMoved and does not stall the eye.
  if (target) cursorSet_ = *target;
  return result;
}

PointF Engine::clickTarget(PointF point) const {
  const PointF target = zoomed(point);
  // Zoom comes first, so trimming clamps the point where it really lands.
  return clickTrimming_.isEmpty() ? target : clickTrimming_.clamp(target);
}

PointF Engine::zoomed(PointF point) const {
  if (!zooming_ || zoomRect_.isEmpty() || zoomOrigin_.isEmpty() || !zoomRect_.contains(point)) {
    return point;
  }
  // For example, with a zoom rectangle at left 100, width 400 and an origin at left 150, width
  // 100, x=300 maps to 150 + 200 × 100 / 400 = 200.
  return {zoomOrigin_.left + (point.x - zoomRect_.left) * zoomOrigin_.width() / zoomRect_.width(),
          zoomOrigin_.top + (point.y - zoomRect_.top) * zoomOrigin_.height() / zoomRect_.height()};
}

void Engine::emit(const EventSpec& event) {
  HakmarEventRecord record{};
  const PointPix p = event.point.rounded();
  record.x = p.x;
  record.y = p.y;
  record.progress = event.progress;
  record.event = event.kind;
  record.vk = event.vk;
  record.action = event.action;
  record.source = event.source;
  // Without explicit flags, the modifiers and ownership are read at the event's point.
  record.flags = event.flags ? *event.flags : flagsAt(event.point);
  events_.push(record);
}

std::int32_t Engine::flagsAt(PointF point) {
  if (!desktop_) return 0;
  std::int32_t flags = desktop_->modifiers();
  if (desktop_->ownerAt(point.rounded(), zoomWindow_).onThisProcess) {
    flags |= HAKMAR_FLAG_ON_THIS_PROCESS;
  }
  return flags;
}

// ---- Hand input ----

void Engine::onPointerMoved(PointPix position, double nowMs) {
  std::lock_guard lock(mutex_);
  if (!mouseHook_ || gate_.movementPaused(HAKMAR_SOURCE_MOUSE)) return;
  const HookSettingValues v = settings_.values();
  // Motion near the position the library itself set counts as its own move: with the cursor set to
  // (500,500) and ignore distances of 5, a report at (503,498) is dropped.
  if (cursorSet_ && std::abs(position.x - cursorSet_->x) <= v.mouseMoveIgnoreDistanceXPix &&
      std::abs(position.y - cursorSet_->y) <= v.mouseMoveIgnoreDistanceYPix) {
    return;
  }
  if (!pseudoMouseHook_) gate_.stallEyeUntil(nowMs + v.mouseMovementStallTimeS * 1000.0);
  emit({HAKMAR_EVENT_MOVE, kHakmarProgressNone, HAKMAR_NO_ACTION,
        PointF{double(position.x), double(position.y)}, HAKMAR_SOURCE_MOUSE});
}

void Engine::onButton(int xButton, bool press, PointPix position, double nowMs) {
  std::lock_guard lock(mutex_);
  const Hakmar_Action action = buttonAction(xButton);
  // The stall happens on press and release alike, while only the release is reported as a click.
  if (!mouseHook_ || action == HAKMAR_NO_ACTION) return;  // wheel buttons are no clicks
  if (!pseudoMouseHook_) {
    gate_.stallEyeUntil(nowMs + settings_.values().mouseClickStallTimeS * 1000.0);
  }
  if (press || gate_.clicksPaused(HAKMAR_SOURCE_MOUSE)) return;
  emit({HAKMAR_EVENT_MOUSE_CLICK, kHakmarProgressEnded, action,
        PointF{double(position.x), double(position.y)}, HAKMAR_SOURCE_MOUSE});
}

void Engine::onKey(VKeyCode key, bool press, double nowMs) {
  std::lock_guard lock(mutex_);
  if (!keyboardHook_) return;
  const std::optional<PointPix> cursor = desktop_ ? desktop_->cursorPosition() : std::nullopt;
  const PointF at = cursor ? PointF{double(cursor->x), double(cursor->y)} : lastGaze_;
  // A key with a queue routed is a click key. Its press stalls eye movement until release, then
  // for spacebarClickStallTimeS after it, and its release completes the gesture.
  const int queue = queues_.vkeyQueue(key);
  const HookSettingValues v = settings_.values();

  const bool clicking = queue != 0 && !gate_.clicksPaused(HAKMAR_SOURCE_KEYBOARD);
  if (press && clicking) {
    if (!clickKeysDown_.insert(key).second) return;  // auto-repeat
    gate_.stallEyeMovementUntil(kForever);
    emit({HAKMAR_EVENT_KEY_DOWN, kHakmarProgressNone, queues_.next(queue), at,
          HAKMAR_SOURCE_KEYBOARD, key});
    return;
  }
  // Releases are matched against keys whose press was taken as a click, so a click key pressed
  // while clicks were paused ends as an ordinary key.
  if (!press && clickKeysDown_.erase(key) != 0) {
    gate_.stallEyeMovementUntil(nowMs + v.spacebarClickStallTimeS * 1000.0);
    if (clicking) {
      complete(HAKMAR_EVENT_KEY_UP, HAKMAR_SOURCE_KEYBOARD, queue, kHakmarProgressEnded, at, key);
      return;
    }
    // Key clicks were paused or the route removed while the key was down: an ordinary release.
  }
  if (clicking) return;  // released a click key whose press came before the route

  if (press && !keysDown_.insert(key).second) return;  // auto-repeat
  if (!press) keysDown_.erase(key);
  // Ordinary keys stall the eye whether or not their event is reported.
  gate_.stallEyeUntil(nowMs + v.keyboardStallTimeS * 1000.0);
  const bool keyboardPaused =
      gate_.clicksPaused(HAKMAR_SOURCE_KEYBOARD) && gate_.movementPaused(HAKMAR_SOURCE_KEYBOARD);
  if (!keyboardPaused) {
    emit({press ? HAKMAR_EVENT_KEY_DOWN : HAKMAR_EVENT_KEY_UP,
          press ? kHakmarProgressNone : kHakmarProgressEnded, HAKMAR_NO_ACTION, at,
          HAKMAR_SOURCE_KEYBOARD, key});
  }
  if (press) {
    // A separate mutex wakes nextKeyPress waiters without their holding the engine's mutex.
    std::lock_guard keyLock(keyMutex_);
    lastKeyPress_ = key;
    ++keyPressCount_;
    keyPressed_.notify_all();
  }
}

void Engine::onHotKey(VKeyCode key, std::int32_t modifiers, double nowMs) {
  std::lock_guard lock(mutex_);
  if (!hotKeyPolling_) return;
  // Keys this library sent through doKey come back as hot keys; they are ignored for the stall
  // time after the last send.
  if (nowMs < ownKeySentMs_ + settings_.values().disableKeyboardShortcutsStallTimeS * 1000.0) {
    return;
  }
  const std::optional<PointPix> cursor = desktop_ ? desktop_->cursorPosition() : std::nullopt;
  const PointF at = cursor ? PointF{double(cursor->x), double(cursor->y)} : lastGaze_;
  HakmarEventRecord record{};
  record.x = at.rounded().x;
  record.y = at.rounded().y;
  record.progress = kHakmarProgressNone;
  record.event = HAKMAR_EVENT_HOT_KEY;
  record.vk = key;
  record.action = HAKMAR_NO_ACTION;
  record.source = HAKMAR_SOURCE_KEYBOARD;
  record.flags = modifiers & HAKMAR_FLAG_MODIFIER_MASK;
  events_.push(record);
}

int Engine::nextKeyPress(VKeyCode& key, int msWait) {
  std::unique_lock lock(keyMutex_);
  // Only presses after the call begins count. The counter makes the same key pressed twice count
  // twice, and a negative wait becomes 0.
  const std::uint64_t seen = keyPressCount_;
  if (!keyPressed_.wait_for(lock, std::chrono::milliseconds(std::max(msWait, 0)),
                            [&] { return keyPressCount_ != seen; })) {
    return HAKMAR_NOTHING_NEW;
  }
  key = lastKeyPress_;
  return HAKMAR_OK;
}

// ---- Performing for callers ----

int Engine::doAction(Hakmar_Action action) {
  std::lock_guard lock(mutex_);
  std::optional<PointF> at;
  if (desktop_) {
    if (std::optional<PointPix> cursor = desktop_->cursorPosition()) {
      at = PointF{double(cursor->x), double(cursor->y)};
    }
  }
  // The click happens where the cursor is; it is not moved.
  switch (action) {
    case DO_V_WHEEL_SCROLL_START:
    case DO_H_WHEEL_SCROLL_START:
      return perform(action, at);
    default:
      return perform(action, std::nullopt);
  }
}

int Engine::doKey(VKeyCode key, bool keyUp) {
  std::lock_guard lock(mutex_);
  if (!desktop_) return HAKMAR_NOT_INITIALIZED;
  // Stamped before sending so that onHotKey can ignore the key when it comes back.
  ownKeySentMs_ = platform::nowMs();
  return desktop_->key(key, !keyUp);
}

int Engine::doMouseMove(double x, double y) {
  // Written as a negated comparison so that NaN fails it too; the check needs no lock.
  if (!(std::abs(x) <= kMaxCoordinatePix && std::abs(y) <= kMaxCoordinatePix)) {
    return HAKMAR_INVALID_ARGUMENT;
  }
  std::lock_guard lock(mutex_);
  if (!desktop_) return HAKMAR_NOT_INITIALIZED;
  const PointPix p = PointF{x, y}.rounded();
  if (!desktop_->moveCursor(p)) return HAKMAR_FAILED;
  cursorSet_ = p;
  return HAKMAR_OK;
}

int Engine::doScroll(bool horizontal, double delta) {
  std::lock_guard lock(mutex_);
  if (!desktop_) return HAKMAR_NOT_INITIALIZED;
  // The negated comparison rejects NaN as well as deltas that are too large.
  if (!(std::abs(delta) <= kMaxWheelDelta)) return HAKMAR_INVALID_ARGUMENT;
  return performer_.scroll(*desktop_, horizontal, delta) ? HAKMAR_OK : HAKMAR_FAILED;
}

void Engine::forgetGestures() {
  // Unlike breakOff, no ended events are sent. Dwell's reset also forgets the spent box, so
  // resting on the last click point can click again.
  std::lock_guard lock(mutex_);
  dwell_.reset();
  blink_.reset();
  invalidSinceMs_.reset();
  performer_.forgetFractions();
}

}  // namespace hakmar
