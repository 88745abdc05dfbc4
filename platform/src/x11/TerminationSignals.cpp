// SIGTERM and SIGINT turned into a Qt signal through a self-pipe.
#include "platform/x11/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};

// The pipe of the one live object: [0] read end, [1] write end; -1 while none lives.
int pipeEnds[2] = {-1, -1};
// Whether the handler puts the default handlers back after the first request.
volatile sig_atomic_t endAtOnceAfterFirst = 1;

void SetHandler(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int number : kSignals) sigaction(number, &action, nullptr);
}

extern "C" void OnTerminationSignal(int) {
  const int savedErrno = errno;
  if (endAtOnceAfterFirst) {
    // The next request ends the process at once.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int number : kSignals) sigaction(number, &action, nullptr);
  }
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &byte, 1);
  errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(AfterFirst afterFirst, QObject* parent) : QObject(parent) {
  if (pipeEnds[0] != -1 || pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  endAtOnceAfterFirst = afterFirst == AfterFirst::EndAtOnce ? 1 : 0;
  notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::Take);
  SetHandler(OnTerminationSignal);
}

TerminationSignals::~TerminationSignals() {
  if (!notifier_) return;
  SetHandler(SIG_DFL);
  notifier_.reset();
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  pipeEnds[0] = pipeEnds[1] = -1;
}

void TerminationSignals::Take() {
  char bytes[16];
  while (read(pipeEnds[0], bytes, sizeof bytes) > 0) {
  }
  emit terminationRequested();
}

}  // namespace platform
