// The hook thread's decision for one event.
#include "HookEventFilter.h"

#include <QDebug>

#include "VocabularyNames.h"

namespace ravix {

// Checks run in a fixed order and each early return keeps the flags already set: the rectangle
// test and togglePlayPause come before the move pacing, so a paced-out move still reports the
// rectangle, while emitHotKey starts true only for a hot-key event and is cleared by the later
// returns.
HookFilterDecision HookEventFilter::decide(const HakmarEventRecord& event,
                                           const HookFilterState& state) {
  HookFilterDecision decision;
  decision.point = QPoint(event.x, event.y);
  const bool fromEyes = event.source == HAKMAR_SOURCE_EYE;
  const QRect& rect = state.eyeTrackingRect;
  decision.emitHotKey = event.event == HAKMAR_EVENT_HOT_KEY;

  // A paused tracker passes on only looks into its resume rectangle.
  if (fromEyes && state.eyeTrackingPaused && !rect.contains(decision.point)) return decision;

  if (rect.contains(decision.point)) {
    if (!inRect_) qDebug() << "inRect";
    inRect_ = true;
    decision.togglePlayPause = true;
  } else {
    if (inRect_) qDebug() << "not inRect";
    inRect_ = false;
  }

  // Only moves not from the eyes are paced: one arriving 20 ms after the last passed move is
  // dropped without restarting the stopwatch, while one at 40 ms passes and restarts it.
  if (event.event == HAKMAR_EVENT_MOVE && !fromEyes && state.msSinceLastMove <= kMovePacingMs) {
    return decision;
  }
  decision.restartMoveStopwatch = true;

  if (inRect_ && state.eyeTrackingPaused && fromEyes) {
    // A paused tracker's look into the rectangle is reported at the rectangle's centre: left 10
    // and right 29 give x 19.
    decision.point = QPoint((rect.left() + rect.right()) / 2, (rect.top() + rect.bottom()) / 2);
  }

  const std::vector<Hakmar_Action>& twoPart = state.twoPartDefault;
  if (event.event != HAKMAR_EVENT_MOVE && event.progress != kHakmarProgressNone &&
      twoPart.size() > 1 && event.action == twoPart[0] &&
      (event.flags & HAKMAR_FLAG_ON_THIS_PROCESS) == 0) {
    qDebug() << "Pushing second half of default action" << actionName(twoPart[1]);
    decision.pushSecondHalf = true;
    decision.secondHalf = twoPart[1];
  }

  // From here on a skipped event is not checked for a hot key either.
  if (!state.noClickGuardOver && fromEyes && event.event != HAKMAR_EVENT_MOVE) {
    decision.emitHotKey = false;
    return decision;
  }
  if (event.source == HAKMAR_SOURCE_NONE && decision.point == QPoint(0, 0)) {
    qDebug() << "Upperleft corner?";
    decision.emitHotKey = false;
    return decision;
  }
  const bool fromMouse = event.source == HAKMAR_SOURCE_MOUSE;
  // Mouse events are dropped while the mouse hook is off, and also, while clicks on this process
  // are allowed, whenever they carry an action.
  if (fromMouse &&
      (!state.mouseHookOn || (state.clicksOnThisProcess && event.action != HAKMAR_NO_ACTION))) {
    decision.emitHotKey = false;
    return decision;
  }
  decision.emitEvent = true;
  return decision;
}

}  // namespace ravix
