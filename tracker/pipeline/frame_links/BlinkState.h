// The blink states of the click engine, which the frame thread keeps from frame to frame and
// hands to the window with each frame. T1, T2 and T3 are the primary, secondary and cancel
// times of the clicking options.
#pragma once

#include <cstdint>

namespace vistrel {

enum BlinkState : std::int32_t {
  kEyesOpen = 0,
  kClosedPrimary = 1,    // closed for at most T1: a natural blink while it lasts
  kClosedSecondary = 2,  // closed longer than T1, at most T2: a primary click if they open now
  kClosedCancel = 3,     // closed longer than T2, at most T3
  kClosedCancelled = 4,  // closed longer than T3: no click
  kBlinkPaused = 5,      // the frame thread was parked; left only when open eyes are seen
};

}  // namespace vistrel
