// The end of a Qt program whose display cannot be reached as its QGuiApplication is made (no X
// server, or one that went away while the program was starting). Qt then ends the process with a
// fatal message: abort(), and a core dump where cores are kept. While a NoDisplayAtStart lives, a
// fatal message at a moment when the display named by $DISPLAY cannot be reached ends the process
// instead with the stated exit code through std::quick_exit (whose handlers remove the named
// objects the process made), once the message has gone on, as a critical one, to the handler
// that was in place. A fatal message while the display is there aborts as ever.
//
// Make it just before the QGuiApplication and let it go once the application exists, when a
// DisplayLossEnd takes over. One at a time. Threads: the thread that makes the application.
#pragma once

#include <QtGlobal>

namespace platform {

class NoDisplayAtStart {
 public:
  explicit NoDisplayAtStart(int exitCode);
  ~NoDisplayAtStart();
  NoDisplayAtStart(const NoDisplayAtStart&) = delete;
  NoDisplayAtStart& operator=(const NoDisplayAtStart&) = delete;

 private:
  static void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& text);

  QtMessageHandler previousHandler_ = nullptr;
};

}  // namespace platform
