// Taking over the end with which Qt ends a program whose X server went away.
#include "platform/x11/DisplayLossEnd.h"

#include <poll.h>

#include <QGuiApplication>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <utility>

// Xlib last: its macros (None, KeyPress, ...) clash with names in Qt's headers.
#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace platform {
namespace {

std::atomic<DisplayLossEnd*> armed{nullptr};
// Set once Qt warned of the broken connection on the GUI thread, when onExit was registered
// again, to run first in the exit that follows, before any destructor.
std::atomic<bool> registeredLast{false};
// The handler that was in place when the armed object was made; messages go on to it.
std::atomic<QtMessageHandler> passOnTo{nullptr};

}  // namespace

DisplayLossEnd::DisplayLossEnd(int exitCode, std::function<void(bool mayTouchProgram)> end)
    : exitCode_(exitCode), end_(std::move(end)), guiThread_(std::this_thread::get_id()) {
  if (auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                     : nullptr) {
    connection_ = x11->connection();
  }
  // In place of the one Qt installed, which ends the process at once from any thread.
  XSetIOErrorHandler(onXlibLoss);
  armed.store(this);
  previousHandler_ = qInstallMessageHandler(onMessage);
  passOnTo.store(previousHandler_);
  // Exit handlers run in the reverse order of their registration: registered now, this one runs
  // before the destructors of everything that already exists.
  std::atexit(onExit);
}

DisplayLossEnd::~DisplayLossEnd() {
  DisplayLossEnd* self = this;
  armed.compare_exchange_strong(self, nullptr);
  // Put back only over this object's own handler: one installed since stays.
  const QtMessageHandler current = qInstallMessageHandler(previousHandler_);
  if (current != onMessage) qInstallMessageHandler(current);
}

bool DisplayLossEnd::displayGone() const {
  // Only Qt's own connection tells: another one of the program's may break on its own (a
  // connection to another display, one cut for a bad request) while the display is still there.
  if (connection_ == nullptr) return false;
  if (xcb_connection_has_error(connection_) != 0) return true;
  // Another connection noticed first (its exit handler ended the process) and Qt's has not read
  // since: the server's end of its socket is closed all the same.
  pollfd socket{xcb_get_file_descriptor(connection_), POLLRDHUP, 0};
  return poll(&socket, 1, 0) == 1 && (socket.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

void DisplayLossEnd::finish(bool mayTouchProgram) {
  end_(mayTouchProgram);
  std::fflush(nullptr);
  // No destructor runs under threads that still run, but the handlers of a quick end do: each
  // module removes the names of the objects whose last user this process is (SharedSection.h).
  std::quick_exit(exitCode_);
}

void DisplayLossEnd::onMessage(QtMsgType type, const QMessageLogContext& context,
                               const QString& text) {
  const QtMessageHandler previous = passOnTo.load();
  if (previous != nullptr) {
    previous(type, context, text);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
  }
  registerLastOnGuiThread();
}

void DisplayLossEnd::registerLastOnGuiThread() {
  // The end cannot run in a handler: Qt sends what a message handler logs to stderr, not to the
  // handler, and Xlib holds its connection. Registered now, it runs first in the exit that
  // follows (Qt's, or that of Xlib's exit handler), with every object still there.
  const DisplayLossEnd* self = armed.load();
  if (self == nullptr || registeredLast.load() || std::this_thread::get_id() != self->guiThread_ ||
      !self->displayGone()) {
    return;
  }
  registeredLast.store(true);
  std::atexit(onExit);
}

int DisplayLossEnd::onXlibLoss(_XDisplay* display) {
  std::fprintf(stderr, "The connection to X server %s broke\n", DisplayString(display));
  registerLastOnGuiThread();
  return 0;
}

void DisplayLossEnd::onExit() {
  DisplayLossEnd* self = armed.exchange(nullptr);
  if (self == nullptr || !self->displayGone()) return;
  self->finish(registeredLast.load() && std::this_thread::get_id() == self->guiThread_);
}

}  // namespace platform
