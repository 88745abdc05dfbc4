// The gaze scrolling overlay as the scrolling toggles see it (ScrollOverlayControl): switching
// its directions and reading its mode. A child of the overlay, which it forwards to; its
// updateScrollState() follows the overlay's. GUI thread only.
#pragma once

#include "ScrollOverlayControl.h"

namespace ravix {

class ScrollWidget;

class ScrollWidgetControl : public ScrollOverlayControl {
  Q_OBJECT

 public:
  explicit ScrollWidgetControl(ScrollWidget& overlay);

  void setVerticalScrolling(bool on) override;
  void setHorizontalScrolling(bool on) override;
  int scrollMode() const override;

 private:
  ScrollWidget& overlay_;
};

}  // namespace ravix
