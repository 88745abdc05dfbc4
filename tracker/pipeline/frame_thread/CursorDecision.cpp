// The cursor's decision for a frame (see CursorDecision.h).
#include "CursorDecision.h"

namespace vistrel {
namespace {

constexpr std::int32_t kDwellMethod = 2;
constexpr std::int32_t kEyesTracked = 2;
constexpr double kDwellPointHeldFrom = 0.4;

}  // namespace

CursorVerdict DecideCursor(FrameState& frame, const CursorRules& rules,
                           const WindowCursorState& window) {
  frame.gazeFollowed = false;
  // An empty verdict (move false) leaves the cursor where it is.
  if (!frame.imageReady || !frame.cursorMove) return {};
  if (!window.eyeControlOn && !window.playPause.Contains(frame.gaze.x, frame.gaze.y)) {
    frame.click = false;
    frame.cursorMove = false;
    return {};
  }
  if (rules.clickMethod == kDwellMethod && rules.dwellPointStays &&
      frame.dwellProgress >= kDwellPointHeldFrom) {
    return {};
  }
  if (frame.trackingState != kEyesTracked) return {};
  frame.gazeFollowed = true;
  if (!rules.movementEnabled) return {};
  // Parking wins over the magnifier: with both set, the cursor goes to the park point.
  if (window.parked) return {true, window.parkPoint};
  if (window.magnifierOpen) return {};
  return {true, frame.gaze};
}

}  // namespace vistrel
