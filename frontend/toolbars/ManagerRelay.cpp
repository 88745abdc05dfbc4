// Connections from toolbar buttons to the toolbar manager's signals.
#include "ManagerRelay.h"

#include <QObject>
#include <QtDebug>

namespace ravix {

bool relayToManager(QObject* button, const char* signal, QObject* manager,
                    const char* managerSignal) {
  if (!button || !manager) return false;
  if (QObject::connect(button, signal, manager, managerSignal)) return true;
  qWarning() << button->objectName() << "reaches nobody: the toolbar has no" << (managerSignal + 1);
  return false;
}

}  // namespace ravix
