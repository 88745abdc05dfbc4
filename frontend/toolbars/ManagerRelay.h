// How a toolbar button hands its signal to the toolbar manager: a connection from the button's
// signal to the manager's signal of the same or a related name, by signature, so that buttons
// need not know the manager's class.
#pragma once

class QObject;

namespace ravix {

// Connects `button`'s `signal` to `manager`'s `managerSignal` (both SIGNAL() strings). A null
// manager connects nothing; a manager without that signal is logged as a warning. Returns
// whether the connection was made.
bool relayToManager(QObject* button, const char* signal, QObject* manager,
                    const char* managerSignal);

}  // namespace ravix
