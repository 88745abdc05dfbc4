// The front end's instance lock and the second copy's announcement to the running copy.
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLocalSocket>
#include <cstring>
#include <optional>
#include <string>

#include "platform/DataFolders.h"
#include "platform/IpcName.h"

namespace ravix {

platform::InstanceLock acquireInstanceLock() {
  platform::InstanceLock lock = platform::InstanceLock::acquire(kInstanceLockFileName);
  switch (lock.status()) {
    case platform::InstanceLockStatus::Held:
    case platform::InstanceLockStatus::Released:
      break;
    case platform::InstanceLockStatus::HeldElsewhere:
      qCritical() << "Sharing Violation on Ravix.exe.lock";
      break;
    case platform::InstanceLockStatus::OpenFailed:
      qCritical() << "Error reading" << kInstanceLockFileName << "-" << lock.error();
      if (!lock.refusal().empty()) qCritical().noquote() << QString::fromStdString(lock.refusal());
      break;
    case platform::InstanceLockStatus::LockFailed:
      qCritical() << "Unable to obtain file lock -" << lock.error();
      break;
  }
  return lock;
}

bool instanceLockUnusable(const platform::InstanceLock& lock) {
  return lock.status() == platform::InstanceLockStatus::OpenFailed ||
         lock.status() == platform::InstanceLockStatus::LockFailed;
}

QString instanceLockUnusableText(const platform::InstanceLock& lock) {
  const QString file = QString::fromStdString(lock.path().string()).toHtmlEscaped();
  // A lock file that is not the user's own says whose it is; other failures give the system's
  // reason.
  const QString reason =
      (lock.refusal().empty() ? QString::fromLocal8Bit(std::strerror(lock.error()))
                              : QString::fromStdString(lock.refusal()))
          .toHtmlEscaped();
  return QCoreApplication::translate(
             "Ravix",
             "Ravix cannot start: it cannot use its lock file<br>%1<br>(%2)."
             "<br><br>Make sure that this folder can be written, then "
             "start Ravix again.")
      .arg(file, reason);
}

QString launchServerName() {
  const std::optional<std::string> name = platform::prefixedFileName(kLaunchServerName);
  if (!name) return {};
  return QString::fromStdString((platform::runtimeRoot() / *name).string());
}

bool announceLaunch(std::chrono::milliseconds connectLimit) {
  const QString server = launchServerName();
  if (server.isEmpty()) return false;
  const int limitMs = static_cast<int>(connectLimit.count());
  QLocalSocket socket;
  socket.connectToServer(server, QIODevice::ReadWrite);
  if (!socket.waitForConnected(limitMs)) {
    qDebug() << "No running copy took the launch:" << socket.errorString();
    return false;
  }
  const qint64 size = static_cast<qint64>(sizeof kLaunchMessage - 1);
  bool written = socket.write(kLaunchMessage, size) == size;
  socket.flush();
  if (written && socket.bytesToWrite() > 0) socket.waitForBytesWritten(limitMs);
  written = written && socket.bytesToWrite() == 0;
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(limitMs);
  return written;
}

}  // namespace ravix
