// What the hook thread does with one event from the hook library, decided apart from the
// library and the thread so that it can be followed and tested on its own: whether the event is
// passed on to the front end, at which point, whether the look into the paused tracker's resume
// rectangle asks to resume, whether the second half of a two-part default action is due, and
// whether a hot key was pressed. One object per hook thread; used by that thread only.
#pragma once

#include <QPoint>
#include <QRect>
#include <vector>

#include "hakmar/HakmarVocabulary.h"

namespace ravix {

// The hook thread's state that the decision reads.
struct HookFilterState {
  bool eyeTrackingPaused = false;
  QRect eyeTrackingRect;         // a look into it resumes a paused tracker; may lie beyond the
                                 // screen's edge; an empty one holds no point
  bool noClickGuardOver = true;  // false during the start-up guard: no eye gestures are passed on
  std::vector<Hakmar_Action> twoPartDefault;  // only the first two entries are read
  bool mouseHookOn = true;
  bool clicksOnThisProcess = false;
  qint64 msSinceLastMove = 0;  // since the last event passed the move pacing
};

struct HookFilterDecision {
  bool togglePlayPause = false;  // the point lies inside the eye-tracking rectangle
  bool pushSecondHalf = false;   // flush queue 1, then enqueue `secondHalf` into it
  Hakmar_Action secondHalf = HAKMAR_NO_ACTION;
  bool restartMoveStopwatch = false;  // the event passed the 33 ms move pacing
  bool emitEvent = false;             // pass the event on as HakmarEvent, at `point`
  QPoint point;
  bool emitHotKey = false;  // pass it on as hotKeyEvent
};

class HookEventFilter {
 public:
  // Plain moves from the mouse or keyboard are passed on at most once per this long.
  static constexpr qint64 kMovePacingMs = 33;

  // Decides for one event (the thread mutex held). Logs "inRect" and "not inRect" when the
  // point enters and leaves the rectangle, and the pushed second half.
  HookFilterDecision decide(const HakmarEventRecord& event, const HookFilterState& state);

  bool pointInRect() const { return inRect_; }

 private:
  bool inRect_ = false;
};

}  // namespace ravix
