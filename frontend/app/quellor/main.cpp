// Quellor, the front end's cursor-restore program: started by Ravix with Ravix's pid when Ravix
// first hides or shows the cursor, it waits for Ravix to end and makes sure that a Ravix that
// ended while the cursor was hidden leaves the cursor visible (FrontEndWatch, CursorRestore).
// Exit codes: 0 after the watch, 2 for a wrong command line, 3 when there is no such process and
// nothing was said on the input (a front end that died before the watch began has said something).
#include <signal.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "CursorRestore.h"
#include "FrontEndWatch.h"
#include "QuellorArguments.h"
#include "QuellorLog.h"

namespace {

constexpr int kConnectionGraceMs = 3000;

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const auto pid = quellor::frontEndPid(arguments, getpid());
  if (!pid) {
    std::cerr << quellor::usageText();
    return 2;
  }
  // A terminal's interrupt or hang-up reaches the front end's whole group; the watch outlives
  // them, since that is when it is needed.
  signal(SIGINT, SIG_IGN);
  signal(SIGHUP, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);

  const std::string who = "the front end (pid " + std::to_string(*pid) + ")";
  quellor::logLine("watching " + who);
  switch (quellor::watchFrontEnd(*pid, STDIN_FILENO)) {
    case quellor::WatchEnd::NoSuchProcess:
      quellor::logLine("there is no process " + std::to_string(*pid) + " to watch");
      return 3;
    case quellor::WatchEnd::Released:
      quellor::logLine(who + " ended the watch; nothing to restore");
      return 0;
    case quellor::WatchEnd::EndedWhileHidden:
      quellor::logLine(who + " ended while the cursor was hidden");
      break;
    case quellor::WatchEnd::EndedWhileShown:
      quellor::logLine(who + " ended with the cursor shown");
      break;
  }
  const quellor::RestoreReport report = quellor::restoreCursorAfter(*pid, kConnectionGraceMs);
  quellor::logLine(quellor::describe(report, *pid));
  return 0;
}
