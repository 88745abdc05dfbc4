// The indicator's flash for each reported click.
#include "ClickFlash.h"

namespace ravix {

ClickFlash clickFlashFor(Hakmar_Action action, Hakmar_Event eventType, Hakmar_Source source,
                         Hakmar_Flags flags) {
  // Read once; only the drag-start and left-down rows use it, to leave the hide timer unstarted
  // for a hold on another window.
  const bool onOwnWindow = (flags & HAKMAR_FLAG_ON_THIS_PROCESS) != 0;
  using Place = ClickFlash::Place;
  if (action == DO_DOUBLE_LEFT_CLICK) return {QColor(Qt::red), Place::Event, true, true};
  // A right click from the mouse itself skips this row and falls to the later rows, ending at the
  // default unless its event is a hot key.
  if (action == DO_RIGHT_CLICK && source != HAKMAR_SOURCE_MOUSE) {
    return {QColor(Qt::blue), Place::Event, true, true};
  }
  if (action == DO_SLD_A) return {QColor(Qt::yellow), Place::DragStart, true, onOwnWindow};
  if (action == DO_SLD_B) return {QColor(Qt::green), Place::DragEnd, true, true};
  if (action == DO_LEFT_DOWN) return {QColor(Qt::yellow), Place::Event, true, onOwnWindow};
  if (eventType == HAKMAR_EVENT_HOT_KEY) return {QColor(Qt::yellow), Place::Event, true, true};
  if (action == DO_CUSTOM_ACTION_2) return {QColor(0xff, 0x83, 0x00), Place::Event, true, true};
  if (action == DO_CUSTOM_ACTION_3) return {QColor(Qt::black), Place::Event, true, true};
  // The only row that leaves the flash unshown; DO_NOTHING on the front end's own windows reaches
  // the default instead.
  if (action == DO_NOTHING && !onOwnWindow) return {std::nullopt, Place::Event, false, true};
  return {std::nullopt, Place::Event, true, true};
}

}  // namespace ravix
