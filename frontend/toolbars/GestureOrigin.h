// Where a gaze gesture began, so that its completion acts only there.
//
// The hook library reports a dwell or blink as it begins (an event with an action and progress
// -100) and again as it completes (the action with a progress of its own), at the gesture's
// point, which may have drifted meanwhile. A completed gesture may act on a button (or a window)
// only when it began on that same button, shown and standing still: a dwell the person began on
// their program beside a toolbar, or while the toolbar slid away, or on the neighbouring button,
// is a look, never a selection, wherever the toolbar stands when it completes and wherever the
// gaze drifted. The receiver names what stands under each event's point (a button, a window; null
// for nothing of its own that may act, or while it slides) and passes on the action it is given
// back. GUI thread only.
#pragma once

#include <QtGlobal>

#include "HookProgress.h"
#include "hakmar/HakmarVocabulary.h"

namespace ravix {

class GestureOrigin {
 public:
  // Takes one event of the gaze: `under` is what stands under its point for the receiver now.
  // Returns the action to pass on: a completion keeps its action only when `under` is what stood
  // under the gesture's start; every other event keeps its own.
  Hakmar_Action pass(qreal progress, Hakmar_Action action, const void* under) {
    if (progress == kProgressGestureStart) {
      if (action != HAKMAR_NO_ACTION) origin_ = under;
      return action;
    }
    if (action == HAKMAR_NO_ACTION) {
      if (progress == kHakmarProgressEnded) origin_ = nullptr;  // the gesture broke off
      return action;
    }
    if (progress == kHakmarProgressEnded) {  // a click key released: its own rule
      origin_ = nullptr;
      return action;
    }
    const bool beganHere = origin_ != nullptr && origin_ == under;
    origin_ = nullptr;
    return beganHere ? action : HAKMAR_NO_ACTION;
  }

 private:
  const void* origin_ = nullptr;
};

}  // namespace ravix
