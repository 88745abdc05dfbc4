// The application's event loop of a pass and its end.
#include "ApplicationLoop.h"

#include <QCoreApplication>
#include <QEvent>
#include <optional>

namespace ravix {
namespace {

bool loopRuns = false;
std::optional<int> pendingExit;

// Qt stops its animation timer by two queued calls in a row (the animation group's timer, then
// the thread's); a few more rounds cover deletions that post further work.
constexpr int kPostedWorkRounds = 8;

}  // namespace

int runApplicationEventLoop() {
  if (pendingExit) {
    const int code = *pendingExit;
    pendingExit.reset();
    return code;
  }
  loopRuns = true;
  const int code = QCoreApplication::exec();
  loopRuns = false;
  pendingExit.reset();
  return code;
}

void exitApplicationEventLoop(int code) {
  if (loopRuns) {
    QCoreApplication::exit(code);
  } else if (!pendingExit) {
    pendingExit = code;
  }
}

void forgetApplicationEventLoopExit() { pendingExit.reset(); }

void finishPostedWork() {
  if (QCoreApplication::instance() == nullptr) return;
  for (int round = 0; round < kPostedWorkRounds; ++round) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
  }
}

}  // namespace ravix
