// The press and release halves of the click actions.
#include "ScrollKeyboardClicks.h"

namespace ravix {
namespace {

struct ClickHalves {
  Hakmar_Action click;
  Hakmar_Action down;
  Hakmar_Action up;
};

// One row per button; the lookup walks the rows in order, so any click action not listed, and
// every non-click action, comes back unchanged.
constexpr ClickHalves kClickHalves[] = {
    {DO_LEFT_CLICK, DO_LEFT_DOWN, DO_LEFT_UP},
    {DO_RIGHT_CLICK, DO_RIGHT_DOWN, DO_RIGHT_UP},
    {DO_MIDDLE_CLICK, DO_MIDDLE_DOWN, DO_MIDDLE_UP},
    {DO_X1_CLICK, DO_X1_DOWN, DO_X1_UP},
    {DO_X2_CLICK, DO_X2_DOWN, DO_X2_UP},
};

}  // namespace

Hakmar_Action keyboardClickHalf(Hakmar_Action action, double progress) {
  const bool keyDown = progress == kHakmarProgressNone;
  const bool keyUp = progress == kHakmarProgressEnded;
  // Any other progress value, such as one between the two ends, keeps the whole click action.
  if (!keyDown && !keyUp) return action;
  for (const ClickHalves& halves : kClickHalves) {
    if (halves.click == action) return keyDown ? halves.down : halves.up;
  }
  return action;
}

}  // namespace ravix
