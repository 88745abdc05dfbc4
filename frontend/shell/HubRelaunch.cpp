// The running front end's side of a second start: the local server that hears it, and the
// relaunch that brings out the toolbar with the pause/play button, puts the cursor on its hot
// spot, keeps that toolbar out longer for a while and pops the tray menu up.
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <climits>
#include <cmath>

#include "HotSpot.h"
#include "Hub.h"
#include "SingleInstance.h"
#include "hakmar/HakmarVocabulary.h"

namespace ravix {
namespace {

// A second copy closes its connection right after its 4 bytes; one that keeps it open longer is
// cut off after this.
constexpr int kLaunchConnectionLifeMs = 5000;

// Set on a connection once its first bytes were read: one launch a connection at most.
constexpr const char* kLaunchHeardProperty = "ravixLaunchHeard";

// The revert timer's interval for a relaunch auto-hide time in seconds: 0.95 of it, in ms.
int revertIntervalMs(double relaunchSeconds) {
  const double ms = std::round(relaunchSeconds * 950.0);
  if (!(ms > 0)) return 0;
  return ms >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(ms);
}

}  // namespace

void Hub::listenForLaunches() {
  if (launchServer_) return;
  const QString name = launchServerName();
  launchServer_ = std::make_unique<QLocalServer>();
  launchServer_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(launchServer_.get(), &QLocalServer::newConnection, this, &Hub::takeLaunches);
  // The start holds the instance lock, so a socket of this name is one that a copy which ended
  // without closing its server (a crash, SIGKILL) left behind.
  if (!name.isEmpty()) {
    QDir().mkpath(QFileInfo(name).absolutePath());
    QLocalServer::removeServer(name);
  }
  if (name.isEmpty() || !launchServer_->listen(name)) {
    qCritical() << "unable to listen on named pipe" << name << " - "
                << launchServer_->errorString();
  }
}

void Hub::takeLaunches() {
  // Every connection is taken, so the server never stops taking more once its queue of pending
  // connections would be full. Only a connection that carries the second copy's message counts
  // as a launch: any other program of the user may connect to the server, and a connection that
  // says nothing, or something else, brings nothing out.
  //
  // A second copy writes its message and closes at once, and counts its launch as heard: what it
  // wrote is read before the connection goes, whichever comes first to a GUI thread that was
  // busy meanwhile (its end, or the time limit, due together with the bytes' arrival).
  while (QLocalSocket* socket = launchServer_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
      if (!closing_) readLaunchMessage(socket);
    });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readLaunchMessage(socket); });
    QTimer::singleShot(kLaunchConnectionLifeMs, socket, [this, socket] {
      if (socket->bytesAvailable() == 0) socket->waitForReadyRead(0);
      readLaunchMessage(socket);
      socket->abort();
      socket->deleteLater();
    });
    // What came with the connection itself is there already.
    if (socket->bytesAvailable() > 0) readLaunchMessage(socket);
  }
}

void Hub::readLaunchMessage(QLocalSocket* socket) {
  constexpr qint64 kMessageBytes = static_cast<qint64>(sizeof kLaunchMessage - 1);
  if (socket->property(kLaunchHeardProperty).toBool()) {
    socket->readAll();
    return;
  }
  if (socket->bytesAvailable() < kMessageBytes) return;
  const QByteArray message = socket->read(kMessageBytes);
  socket->readAll();
  socket->setProperty(kLaunchHeardProperty, true);
  if (message != QByteArray(kLaunchMessage, kMessageBytes)) {
    qWarning() << "A connection to the launch server that was not a launch was ignored";
    socket->abort();
    return;
  }
  qDebug() << "Ravix was launched again";
  handleProgramLaunch();
}

void Hub::handleProgramLaunch() {
  if (closing_) return;
  if (HotSpot* spot = toolbars_ ? toolbars_->getHotSpotWithPlayPauseWidget() : nullptr) {
    // A hot spot that still counts as hovered (neither gaze nor cursor has left it since it was
    // last opened) says nothing again; its toolbar is then asked directly, so that every
    // relaunch brings the toolbar out, also one that has hidden meanwhile.
    const bool stillHovered = spot->stateFlag();
    spot->artificialHover();
    if (stillHovered) toolbars_->handleHotSpotHover(spot, spot->link(), false);
    toolbars_->setAutoHideTime(settings_.autoHideTimeOnRelaunch);
    if (!relaunchRevertTimer_) {
      relaunchRevertTimer_ = std::make_unique<QTimer>();
      relaunchRevertTimer_->setSingleShot(true);
      connect(relaunchRevertTimer_.get(), &QTimer::timeout, this,
              &Hub::handleRevertAutoHideSetting);
    }
    relaunchRevertTimer_->setInterval(revertIntervalMs(settings_.autoHideTimeOnRelaunch));
    relaunchRevertTimer_->start();
    const QRect area = spot->geometry();
    const QPoint centre((area.left() + area.right()) / 2, (area.top() + area.bottom()) / 2);
    if (hooks_) hooks_->doMouseMove(centre);
    // As if the gaze were there; a synthetic event never becomes a zoom click.
    handleHook(centre, 0, HAKMAR_EVENT_MOVE, 0, HAKMAR_NO_ACTION, HAKMAR_SOURCE_SYNTHETIC,
               HAKMAR_FLAG_NONE);
  }
  if (settings_.showSysTrayMenuOnRelaunch) {
    showTrayPopUp();
    // The menu comes up by itself, maybe where the person rests their gaze: the entry there is
    // not chosen until the gaze has left it.
    if (trayMenu_ && trayMenu_->isVisible()) menuClickHold_.holdAtNextGaze(*trayMenu_);
  }
}

}  // namespace ravix
