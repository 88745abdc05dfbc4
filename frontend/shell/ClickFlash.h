// How the dwell and click indicator flashes after a click that the hook library reports: the
// ring colour of each action, where the flash stands (the event's point or a drag's end points),
// whether it is shown at all and whether the 500 ms hide follows. The rows are tested in order.
//
// | action or event                  | colour     | place      | hides after 500 ms      |
// | 19 DO_DOUBLE_LEFT_CLICK          | red        | event      | yes                     |
// | 3 DO_RIGHT_CLICK, not the mouse  | blue       | event      | yes                     |
// | 23 DO_SLD_A                      | yellow     | drag start | only on our own windows |
// | 24 DO_SLD_B                      | green      | drag end   | yes                     |
// | 1 DO_LEFT_DOWN                   | yellow     | event      | only on our own windows |
// | hot-key event (27)               | yellow     | event      | yes                     |
// | 25 (zoom)                        | #ff8300    | event      | yes                     |
// | 26 (scrolling target)            | black      | event      | yes                     |
// | -1, not on our own windows       | unchanged, not shown    | yes                     |
// | anything else                    | unchanged  | event      | yes                     |
//
// A drag start stays until what ends the drag, a held button until its release. Pure; any thread.
#pragma once

#include <QColor>
#include <optional>

#include "hakmar/HakmarVocabulary.h"

namespace ravix {

struct ClickFlash {
  enum class Place { Event, DragStart, DragEnd };
  std::optional<QColor> color;  // empty: the ring keeps its colour
  Place place = Place::Event;
  bool shown = true;
  bool hides = true;  // the 500 ms hide timer starts
};

ClickFlash clickFlashFor(Hakmar_Action action, Hakmar_Event eventType, Hakmar_Source source,
                         Hakmar_Flags flags);

}  // namespace ravix
