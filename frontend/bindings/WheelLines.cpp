// The wheel's step in the person's programs, as the system sets it.
#include "WheelLines.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace ravix {

int wheelLinesPerNotch() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
    return kDefaultWheelLines;
  }
  const int system = QGuiApplication::styleHints()->wheelScrollLines();
  return system > 0 ? system : kDefaultWheelLines;
}

}  // namespace ravix
