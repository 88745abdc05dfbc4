// Where the pointer is and whether it is over a button: the questions a mouse click and a
// selection ask before they run a button's action. In the program the answers are Qt's own
// (QCursor::pos() and Qt::WA_UnderMouse, kept by Qt from the real pointer); tests that must not
// move the shared pointer answer them themselves.
#pragma once

#include <QPoint>
#include <functional>

class QWidget;

namespace ravix {

// True when the pointer is over `widget`. GUI thread only.
bool isUnderPointer(const QWidget& widget);

// The pointer's global position. GUI thread only.
QPoint pointerPosition();

// While alive, isUnderPointer asks `over` and pointerPosition asks `position` instead of Qt.
// Not nestable; GUI thread only.
class ScopedUnderPointerForTesting {
 public:
  ScopedUnderPointerForTesting(std::function<bool(const QWidget&)> over,
                               std::function<QPoint()> position);
  ~ScopedUnderPointerForTesting();
  ScopedUnderPointerForTesting(const ScopedUnderPointerForTesting&) = delete;
  ScopedUnderPointerForTesting& operator=(const ScopedUnderPointerForTesting&) = delete;
};

}  // namespace ravix
