// Ending a Qt program that cannot reach its display at start with an exit code of its own.
#include "platform/x11/NoDisplayAtStart.h"

#include <QMessageLogContext>
#include <QString>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/x11/X11Display.h"

namespace platform {
namespace {

// The armed object's exit code and the handler its messages go on to.
std::atomic<bool> armed{false};
std::atomic<int> armedExitCode{0};
std::atomic<QtMessageHandler> passOnTo{nullptr};

}  // namespace

NoDisplayAtStart::NoDisplayAtStart(int exitCode) {
  armedExitCode.store(exitCode);
  armed.store(true);
  previousHandler_ = qInstallMessageHandler(onMessage);
  passOnTo.store(previousHandler_);
}

NoDisplayAtStart::~NoDisplayAtStart() {
  armed.store(false);
  // Put back only over this object's own handler: one installed since stays.
  const QtMessageHandler current = qInstallMessageHandler(previousHandler_);
  if (current != onMessage) qInstallMessageHandler(current);
}

void NoDisplayAtStart::onMessage(QtMsgType type, const QMessageLogContext& context,
                                 const QString& text) {
  const bool noDisplay = type == QtFatalMsg && armed.load() && !X11Display().isOpen();
  // Passed on as a critical message when it ends the program here: a handler that ends the
  // process at a fatal one (a log's, say) then only records it.
  const QtMsgType passedType = noDisplay ? QtCriticalMsg : type;
  const QtMessageHandler previous = passOnTo.load();
  if (previous != nullptr) {
    previous(passedType, context, text);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(passedType, context, text)));
  }
  if (!noDisplay) return;
  const char* name = std::getenv("DISPLAY");
  std::fprintf(stderr, "The display %s cannot be reached: the program ends with exit code %d\n",
               name != nullptr && *name != '\0' ? name : "(none: $DISPLAY is empty)",
               armedExitCode.load());
  std::fflush(nullptr);
  std::quick_exit(armedExitCode.load());
}

}  // namespace platform
