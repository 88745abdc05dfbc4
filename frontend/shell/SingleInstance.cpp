// The front end's instance lock and the second copy's announcement to the running copy.
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLocalSocket>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "platform/DataFolders.h"
#include "platform/IpcName.h"

namespace ravix {

// Held and Released log nothing; every status returns the lock as it is, and the caller decides
// from its status what to do.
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
      // Any refusal text goes on a line of its own, unquoted.
      if (!lock.refusal().empty()) qCritical().noquote() << QString::fromStdString(lock.refusal());
      break;
    case platform::InstanceLockStatus::LockFailed:
      qCritical() << "Unable to obtain file lock -" << lock.error();
      break;
  }
  return lock;
}

// HeldElsewhere is not unusable: a copy holds the lock and may still hear the launch.
bool instanceLockUnusable(const platform::InstanceLock& lock) {
  return lock.status() == platform::InstanceLockStatus::OpenFailed ||
         lock.status() == platform::InstanceLockStatus::LockFailed;
}

QString instanceLockUnusableText(const platform::InstanceLock& lock) {
  // Both the path and the reason are HTML-escaped because the result is shown as rich text.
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

bool announceLaunch(std::chrono::milliseconds connectLimit, QString* whyNot) {
  const QString server = launchServerName();
  if (server.isEmpty()) {
    if (whyNot != nullptr) *whyNot = QStringLiteral("the server's name cannot be made");
    return false;
  }
  // The same limit bounds the connection, the write and the disconnection, so one call can take up
  // to three times connectLimit.
  const int limitMs = static_cast<int>(connectLimit.count());
  QLocalSocket socket;
  socket.connectToServer(server, QIODevice::ReadWrite);
  if (!socket.waitForConnected(limitMs)) {
    if (whyNot != nullptr) *whyNot = socket.errorString();
    return false;
  }
  // Drops the string's terminator: 4 bytes.
  const qint64 size = static_cast<qint64>(sizeof kLaunchMessage - 1);
  bool written = socket.write(kLaunchMessage, size) == size;
  socket.flush();
  if (written && socket.bytesToWrite() > 0) socket.waitForBytesWritten(limitMs);
  // Counts as written only when the write took all 4 bytes and nothing was still waiting after the
  // flush and the wait.
  written = written && socket.bytesToWrite() == 0;
  socket.disconnectFromServer();
  // Waits for the disconnection so the message leaves before the socket is destroyed at return.
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(limitMs);
  return written;
}

LaunchHandOver handLaunchToRunningCopy(platform::InstanceLock& lock,
                                       std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + limit;
  // Worked out once: with an unusable lock the loop breaks after its first try.
  const bool lockUsable = !instanceLockUnusable(lock);
  int tries = 0;
  for (;;) {
    ++tries;
    const std::chrono::milliseconds left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    QString whyNot;
    // Each try's limit is the time left, kept between 100 and 1000 ms: with 30 s left a try waits
    // 1000 ms, and with 40 ms or less left, even past the deadline, it waits 100 ms.
    if (announceLaunch(std::clamp(left, kLaunchRetryPause, kLaunchConnectLimit), &whyNot)) {
      qDebug() << "The running copy took the launch at try" << tries;
      return LaunchHandOver::Heard;
    }
    if (tries == 1) qDebug() << "No running copy took the launch yet:" << whyNot;
    if (tries == 2) {
      qDebug() << "Still no running copy took the launch: trying again every"
               << kLaunchRetryPause.count() << "ms for up to" << limit.count() << "ms";
    }
    // The deadline is checked after the try, so at least one announcement is always made, even
    // with a limit of zero.
    if (!lockUsable || Clock::now() >= deadline) break;
    QThread::msleep(static_cast<unsigned long>(kLaunchRetryPause.count()));
    // The copy that held the lock may have ended before it listened: then this start runs.
    platform::InstanceLock retaken = platform::InstanceLock::acquire(kInstanceLockFileName);
    if (retaken.isHeld()) {
      qCritical() << "The copy that held" << kInstanceLockFileName
                  << "ended before it took the launch: this start runs";
      // The caller's lock now holds it, and this start runs as the only copy.
      lock = std::move(retaken);
      return LaunchHandOver::LockTaken;
    }
  }
  qCritical() << "No running copy took the launch after" << tries << "tries";
  return LaunchHandOver::NotHeard;
}

}  // namespace ravix
