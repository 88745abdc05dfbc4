// Where a widget's own contents lie on the screen, for matching a hook event's point (in screen
// coordinates) against a window or a button.
//
// A window's frameGeometry() is no ground for that: Qt works out the window manager's frame
// from the window tree when it lacks the manager's frame extents, and keeps what it found. A
// window met while the manager was still framing it (its frame 1 x 1 at the window's corner)
// keeps a 1 x 1 frame geometry, and a point on it then seems to lie outside it. The rectangle
// of the contents comes from the widget's own place and size, which follow every move.
#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

namespace ravix {

// The widget's rectangle in screen coordinates, without a window manager's frame.
inline QRect screenRectOf(const QWidget& widget) {
  return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

}  // namespace ravix
