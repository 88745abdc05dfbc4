// The user-distance bar (see UserDistanceBar.h).
#include "UserDistanceBar.h"

#include <QPainter>
#include <algorithm>

namespace vistrel {

const QColor UserDistanceBar::kBackground(120, 120, 120);

UserDistanceBar::UserDistanceBar(int markerWidthPix, QWidget* parent)
    : QWidget(parent), markerWidthPix_(std::max(markerWidthPix, 1)) {
  setObjectName("IDC_UserDistance");
  // paintEvent fills the whole rectangle every time, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void UserDistanceBar::SetLevel(double level, int red, int green) {
  level_ = std::clamp(level, 0.0, 1.0);
  colour_ = QColor(std::clamp(red, 0, 255), std::clamp(green, 0, 255), 0);
  update();
}

QRect UserDistanceBar::MarkerRect() const {
  // The top runs from 0 to the height minus 10; for example, level 0.5 in a 110-pixel bar puts it
  // at 50. A bar shorter than the marker gives a negative top, clamped to 0.
  const int top = static_cast<int>(level_ * (height() - kMarkerHeightPix));
  return QRect(0, std::max(top, 0), markerWidthPix_, kMarkerHeightPix);
}

void UserDistanceBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kBackground);
  painter.fillRect(MarkerRect(), colour_);
}

}  // namespace vistrel
