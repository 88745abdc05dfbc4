// While the gaze scrolling overlay is shown, the hook library performs no keyboard clicks
// itself; the overlay performs them at the gaze, split into press and release so that a held
// click key holds the button. Pure; any thread.
#pragma once

#include "hakmar/HakmarVocabulary.h"

namespace ravix {

// A click action of a key going down (progress kHakmarProgressNone) becomes its button's down
// half, of a key going up (kHakmarProgressEnded) its up half: DO_LEFT_CLICK, DO_RIGHT_CLICK,
// DO_MIDDLE_CLICK, DO_X1_CLICK and DO_X2_CLICK. Other actions and progress values are unchanged.
Hakmar_Action keyboardClickHalf(Hakmar_Action action, double progress);

}  // namespace ravix
