// The end of a Qt program whose X server went away (the session ended, the server was killed).
// Qt's connection notices the loss on the GUI thread, warns, and ends the process with exit(1)
// from inside the event loop, before anything is saved and while the program's threads still
// run, which then die under the static destructors. While a DisplayLossEnd lives, that end is
// taken over: at the first message Qt gives on the GUI thread once its connection has broken
// (its warning, just before its exit), or when Xlib reports the loss there, an exit handler is
// registered that runs first in the exit that follows; there the program's `end` runs, stdout
// and stderr are flushed and the process ends at once with the stated exit code through
// std::quick_exit: no static destructor runs under threads that still run, but the handlers of
// a quick end do, so the named objects whose last user the process is go as at a normal end
// (SharedSection.h). The display counts as gone only when Qt's own connection broke: another
// connection of the program's that breaks (to another display, say) changes nothing, and a
// later ordinary exit stays one.
//
// `end` gets whether it may touch the program's objects: true on the GUI thread after Qt's
// warning; false when the loss ended the process otherwise (an exit without Qt's warning first,
// or from another thread through a connection not given to surviveDisplayLoss), when the
// destructors of objects made after this one may have run: it then only writes what it can
// (the log). `end` must not process events, show a window or wait for the event loop: there is
// no display any more. It runs once, and may log through Qt.
//
// The object wraps the message handler in place when it is made (messages still reach it) and
// puts it back when it goes; it also becomes Xlib's I/O error handler, which says what broke on
// stderr and lets each connection's exit handler decide (DisplayLoss.h). An exit while the display
// is still there goes on as ever.
//
// Threads: create and destroy the object on the GUI thread, after the QGuiApplication exists.
// One object at a time in a process.
#pragma once

#include <QtGlobal>
#include <functional>
#include <thread>

struct _XDisplay;
struct xcb_connection_t;

namespace platform {

class DisplayLossEnd {
 public:
  DisplayLossEnd(int exitCode, std::function<void(bool mayTouchProgram)> end);
  ~DisplayLossEnd();
  DisplayLossEnd(const DisplayLossEnd&) = delete;
  DisplayLossEnd& operator=(const DisplayLossEnd&) = delete;

 private:
  static void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& text);
  static int onXlibLoss(_XDisplay* display);
  static void registerLastOnGuiThread();
  static void onExit();
  bool displayGone() const;
  [[noreturn]] void finish(bool mayTouchProgram);

  int exitCode_;
  std::function<void(bool mayTouchProgram)> end_;
  std::thread::id guiThread_;
  xcb_connection_t* connection_ = nullptr;  // Qt's, not owned; null without an X11 platform
  QtMessageHandler previousHandler_ = nullptr;
};

}  // namespace platform
