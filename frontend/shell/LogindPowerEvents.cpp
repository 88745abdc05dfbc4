// logind's sleep notifications, and the delay inhibitor that gives the front end time to stop.
#include "LogindPowerEvents.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDebug>

namespace ravix {
namespace {

const QString kLogindService = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kManagerInterface = QStringLiteral("org.freedesktop.login1.Manager");
// A logind that does not answer must not hold up the GUI thread for long.
constexpr int kInhibitCallTimeoutMs = 2000;

}  // namespace

LogindPowerEvents::LogindPowerEvents(QObject* parent) : PowerEvents(parent) {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) {
    qWarning() << "No system bus: Ravix will not hear when the computer sleeps.";
    return;
  }
  // The result is kept so that the destructor removes only a subscription that was made.
  listening_ =
      bus.connect(kLogindService, kLogindPath, kManagerInterface, QStringLiteral("PrepareForSleep"),
                  this, SLOT(handlePrepareForSleep(bool)));
  if (!listening_) {
    qWarning() << "logind's PrepareForSleep cannot be followed:" << bus.lastError().message();
    return;
  }
  // The lock is taken only once the signal is followed, so no lock is held that no
  // PrepareForSleep(true) would let go.
  takeDelayLock();
}

LogindPowerEvents::~LogindPowerEvents() {
  if (listening_) {
    QDBusConnection::systemBus().disconnect(kLogindService, kLogindPath, kManagerInterface,
                                            QStringLiteral("PrepareForSleep"), this,
                                            SLOT(handlePrepareForSleep(bool)));
  }
}

void LogindPowerEvents::takeDelayLock() {
  // Keeps a held lock from being replaced by a second Inhibit call.
  if (delayLock_.isValid()) return;
  QDBusMessage call = QDBusMessage::createMethodCall(kLogindService, kLogindPath, kManagerInterface,
                                                     QStringLiteral("Inhibit"));
  // logind's Inhibit takes what, who, why and mode; "delay" postpones the sleep rather than
  // blocking it.
  call << QStringLiteral("sleep") << QStringLiteral("Ravix")
       << QStringLiteral("Eye tracking stops before the computer sleeps")
       << QStringLiteral("delay");
  const QDBusReply<QDBusUnixFileDescriptor> reply =
      QDBusConnection::systemBus().call(call, QDBus::Block, kInhibitCallTimeoutMs);
  // delayLock_ stays invalid here, so the next wake-up asks again.
  if (!reply.isValid()) {
    qWarning() << "No sleep delay from logind:" << reply.error().message();
    return;
  }
  delayLock_ = reply.value();
}

void LogindPowerEvents::handlePrepareForSleep(bool suspending) {
  qDebug() << "logind PrepareForSleep" << suspending;
  // Emitted before the lock is dropped, so receivers run while logind still waits, as long as they
  // are called directly.
  emit prepareForSleep(suspending);
  if (suspending) {
    // Handled: the computer may sleep now.
    delayLock_ = QDBusUnixFileDescriptor();
  } else {
    takeDelayLock();
  }
}

}  // namespace ravix
