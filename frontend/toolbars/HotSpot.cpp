// The hot spot's values as the layout gives them.
#include "HotSpot.h"

namespace ravix {

HotSpot::HotSpot(QWidget* parent) : QWidget(parent) {}

void HotSpot::setOnScreenPercent(double percent) {
  onScreenPercent_ = percent;
  if (baseOnScreenPercent_ == kUnset) baseOnScreenPercent_ = percent;
}

void HotSpot::setOpacity(qreal opacity) {
  opacity_ = opacity;
  update();
}

}  // namespace ravix
