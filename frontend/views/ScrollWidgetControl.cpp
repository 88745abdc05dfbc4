// The scrolling toggles' door to the overlay.
#include "ScrollWidgetControl.h"

#include "ScrollWidget.h"

namespace ravix {

// The overlay is the QObject parent, so this control is deleted with it.
ScrollWidgetControl::ScrollWidgetControl(ScrollWidget& overlay)
    : ScrollOverlayControl(&overlay), overlay_(overlay) {
  // Relays the overlay's updateScrollState() through the control, so a toggle that watches only
  // the control hears each mode change.
  connect(&overlay, &ScrollWidget::updateScrollState, this,
          &ScrollOverlayControl::updateScrollState);
}

void ScrollWidgetControl::setVerticalScrolling(bool on) { overlay_.setVerticalScrolling(on); }

void ScrollWidgetControl::setHorizontalScrolling(bool on) { overlay_.setHorizontalScrolling(on); }

int ScrollWidgetControl::scrollMode() const { return overlay_.scrollMode(); }

}  // namespace ravix
