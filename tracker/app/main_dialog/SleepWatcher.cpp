// logind's PrepareForSleep through Qt D-Bus.
#include "SleepWatcher.h"

#include <QDBusConnection>

namespace vistrel {

SleepWatcher::SleepWatcher(QObject* parent) : QObject(parent) {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return;
  // active_ takes connect's result, so it is also false when the subscription fails.
  active_ = bus.connect("org.freedesktop.login1", "/org/freedesktop/login1",
                        "org.freedesktop.login1.Manager", "PrepareForSleep", this,
                        SLOT(OnPrepareForSleep(bool)));
}

void SleepWatcher::OnPrepareForSleep(bool start) {
  if (start) {
    emit suspending();
  } else {
    emit resumed();
  }
}

}  // namespace vistrel
