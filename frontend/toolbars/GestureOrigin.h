// Where a gaze gesture began, so that its completion acts only there.
//
// The hook library reports a dwell or blink as it begins (an event with an action and progress
// -100), as it goes on (its progress, at the gesture's point: for a dwell the mean of the gaze so
// far, and from the movement lock on the locked point) and as it completes (the action with a
// progress of its own). A dwell's first sample may still be on the gaze's way in, up to half a
// dwell box from where it comes to rest, so where the gesture began is judged by where it rests:
// what stands under its point once it has run kRestPercent of its time (where the hook library
// locks the cursor by default), or, while the receiver moves then (a toolbar sliding in), under
// its first point once the receiver stands; judged again should its progress fall back below
// that share (the hook library dropped the dwell's samples of the way in). A gesture that
// completes with nothing judged (no progress came between) began where its first point was.
// A receiver that arms the target a gesture comes to rest on (`restsOn`: a toolbar) may have the
// judgement follow the gesture's point: judged on a target, a gesture whose point then comes to
// lie on another target (the gaze drifted onto the neighbouring button) rests on that one from
// then on, so the dwell, one for the hook library, completes on the button under its point, never
// on none.
//
// A completed gesture may act on a target (a button, an editor) only when it rests on that same
// target: a dwell the person rested on their program beside a toolbar is a look, never a
// selection, wherever the gaze drifted by its end.
// The receiver names what stands under each event's point (`GazeTarget`) and passes on the
// action it is given back; a target the gesture came to rest on is told so (`restsOn`), so that
// a button that only came under the gaze once its toolbar stood is armed by that gesture. GUI
// thread only.
#pragma once

#include <QtGlobal>
#include <optional>

#include "HookProgress.h"
#include "hakmar/HakmarVocabulary.h"

namespace ravix {

// What stands under a gaze event's point for the receiver: a target of its own, nullptr for
// nothing of its own that may act, or nothing known while what would be there moves.
using GazeTarget = std::optional<const void*>;

class GestureOrigin {
 public:
  // How far a dwell or blink has run, in percent of its time, when where it rests is judged.
  static constexpr qreal kRestPercent = 30.0;

  enum class Drift { kStaysJudged, kFollowsThePoint };
  explicit GestureOrigin(Drift drift = Drift::kStaysJudged) : drift_(drift) {}

  struct Passed {
    Hakmar_Action action = HAKMAR_NO_ACTION;  // the action to pass on with the event
    // The gesture came to rest, with this event, on the target under its point: its start's
    // action, to pass on as the gesture's start there; no action otherwise.
    Hakmar_Action restsOn = HAKMAR_NO_ACTION;
  };

  // Takes one event of the gaze: `under` is what stands under its point for the receiver now.
  // A completion keeps its action only when `under` is what the gesture rests on; every other
  // event keeps its own.
  Passed pass(qreal progress, Hakmar_Action action, GazeTarget under) {
    if (progress == kProgressGestureStart) {
      if (action != HAKMAR_NO_ACTION) {
        gesture_ = Gesture{action, under.value_or(nullptr), false};
      }
      return {action};
    }
    if (action == HAKMAR_NO_ACTION) {
      if (progress == kHakmarProgressEnded) gesture_.reset();  // the gesture broke off
      // The hook library dropped the samples of the way in, and the dwell's time runs again
      // from where the gaze rests: where it rests is judged again once that time has run.
      if (gesture_ && gesture_->judged && progress >= 0.0 && progress < kRestPercent) {
        gesture_->judged = false;
      }
      if (!gesture_ || progress < kRestPercent || !under) return {action};
      if (gesture_->judged) {
        // Judged on a target, its point came to rest on another (the gaze drifted onto the
        // neighbouring button): it rests there now, and is armed there.
        const bool movedOn = drift_ == Drift::kFollowsThePoint && gesture_->origin != nullptr &&
                             *under != nullptr && *under != gesture_->origin;
        if (!movedOn) return {action};
      }
      gesture_->judged = true;
      gesture_->origin = *under;
      return {action, *under ? gesture_->startAction : HAKMAR_NO_ACTION};
    }
    if (progress == kHakmarProgressEnded) {  // a click key released: its own rule
      gesture_.reset();
      return {action};
    }
    const bool restsHere =
        gesture_ && gesture_->origin != nullptr && under && *under == gesture_->origin;
    gesture_.reset();
    return {restsHere ? action : HAKMAR_NO_ACTION};
  }

 private:
  struct Gesture {
    Hakmar_Action startAction;
    const void* origin;  // where it rests, or until judged where it began; null for nothing
    bool judged;
  };
  Drift drift_;
  std::optional<Gesture> gesture_;
};

}  // namespace ravix
