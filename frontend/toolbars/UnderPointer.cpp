// Whether the pointer is over a button: Qt's answer, or a test's.
#include "UnderPointer.h"

#include <QCursor>
#include <QWidget>
#include <utility>

namespace ravix {
namespace {

std::function<bool(const QWidget&)>& testOver() {
  // Function-local statics: each hook exists from its first use, and while it is empty Qt answers.
  static std::function<bool(const QWidget&)> over;
  return over;
}

std::function<QPoint()>& testPosition() {
  static std::function<QPoint()> position;
  return position;
}

}  // namespace

bool isUnderPointer(const QWidget& widget) {
  // A set test hook replaces Qt's answer entirely; otherwise the widget's Qt::WA_UnderMouse flag
  // is read.
  if (testOver()) return testOver()(widget);
  return widget.testAttribute(Qt::WA_UnderMouse);
}

QPoint pointerPosition() {
  if (testPosition()) return testPosition()();
  return QCursor::pos();
}

ScopedUnderPointerForTesting::ScopedUnderPointerForTesting(std::function<bool(const QWidget&)> over,
                                                           std::function<QPoint()> position) {
  testOver() = std::move(over);
  testPosition() = std::move(position);
}

ScopedUnderPointerForTesting::~ScopedUnderPointerForTesting() {
  // Both hooks are cleared rather than set back to earlier ones, so an outer scope's hooks do not
  // survive the end of an inner scope.
  testOver() = nullptr;
  testPosition() = nullptr;
}

}  // namespace ravix
