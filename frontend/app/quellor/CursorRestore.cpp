// Making sure the dead front end leaves no hidden cursor behind.
#include "CursorRestore.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/x11/ClientConnections.h"
#include "platform/x11/X11Display.h"

namespace quellor {

bool processHasEnded(pid_t pid) {
  // A missing or unreadable stat file counts as an ended process, so a pid that has already been
  // reaped is treated like a zombie.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!stat || !std::getline(stat, line)) return true;
  // The state follows the last ')' (the program's name may hold any character).
  const auto close = line.rfind(')');
  // The state letter sits two characters after the last ')': a space, then the letter. A line too
  // short to reach it is also taken as ended.
  if (close == std::string::npos || close + 2 >= line.size()) return true;
  const char state = line[close + 2];
  return state == 'Z' || state == 'X';
}

RestoreReport restoreCursorAfter(pid_t endedPid, int graceMs) {
  RestoreReport report;
  // A live process's connections are never looked at, and the report's checked flag stays false.
  if (!processHasEnded(endedPid)) return report;
  platform::X11Display display;
  auto connections = platform::connectionsOfProcess(display, endedPid);
  // When the connection query fails, checked stays false, and describe then reports that the
  // server could not be asked.
  if (!connections) return report;
  report.checked = true;
  // The list is re-queried every 50 ms until it is empty or the grace has run out. With graceMs 0
  // the loop is skipped, and whatever is open is counted and closed at once.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
  while (!connections->empty() && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    connections = platform::connectionsOfProcess(display, endedPid);
    if (!connections) return report;
  }
  report.leftOpen = static_cast<int>(connections->size());
  for (const platform::ClientId client : *connections) {
    // Only connections whose close returns Ok are counted, so closed can end up lower than
    // leftOpen.
    if (platform::closeConnection(display, client) == platform::X11Result::Ok) ++report.closed;
  }
  return report;
}

std::string describe(const RestoreReport& report, pid_t endedPid) {
  const std::string pid = std::to_string(endedPid);
  // The checks run in this order because leftOpen and closed mean nothing when the server was
  // never asked.
  if (!report.checked) {
    return "could not ask the X server about the connections of pid " + pid +
           " (no display or no X-Resource); the server shows the cursor once they close";
  }
  if (report.leftOpen == 0) {
    return "the X server holds no connection of pid " + pid + " any more: the cursor is visible";
  }
  if (report.closed == report.leftOpen) {
    return "closed " + std::to_string(report.closed) + " connection(s) of pid " + pid +
           " left open by another process: the cursor is visible";
  }
  return "could close only " + std::to_string(report.closed) + " of " +
         std::to_string(report.leftOpen) + " connection(s) of pid " + pid +
         " left open: the cursor may stay hidden";
}

}  // namespace quellor
