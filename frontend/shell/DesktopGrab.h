// The picture of a part of the desktop, as the zoom click magnifies it.
#pragma once

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <memory>

namespace ravix {

// One whole screen as it looked when it was taken.
struct ScreenPicture {
  QPixmap pixels;
  // The screen's geometry in global desktop pixels; empty when nothing was taken.
  QRect screen;

  bool isEmpty() const { return screen.isEmpty() || pixels.isNull(); }
};

// The screen that holds `point` (or the nearest screen), taken whole. Empty when there is no
// screen. GUI thread.
//
// Whether the window system hands back the one screen or the whole desktop for it is read from
// the picture's size, so a screen that does not start at (0, 0) gives its own pixels either way.
ScreenPicture grabScreenAt(QPoint point);

// The pixels of `area` (global desktop pixels) in `picture`; those outside its screen are black.
// Null when the area or the picture is empty.
std::unique_ptr<QPixmap> cutArea(const ScreenPicture& picture, const QRect& area);

// The desktop's pixels over `area`, taken now from the screen that holds the area's centre (or
// the nearest screen): cutArea of grabScreenAt. Null when there is no screen or the area is
// empty. GUI thread.
std::unique_ptr<QPixmap> grabDesktopArea(const QRect& area);

}  // namespace ravix
