// Quellor's command line.
#include "QuellorArguments.h"

#include <limits>

namespace quellor {

std::string usageText() {
  return "usage: Quellor <pid of the front end>\n"
         "Waits for that process to end; when it ends while the mouse cursor is hidden, makes\n"
         "sure the cursor is visible again. The front end says \"hidden\", \"shown\" or\n"
         "\"released\" on standard input.\n";
}

std::optional<pid_t> frontEndPid(const std::vector<std::string>& arguments, pid_t ownPid) {
  if (arguments.size() != 1) return std::nullopt;
  const std::string& text = arguments.front();
  // Capping the text at 10 digits keeps the value below 10^10, so the long long cannot overflow
  // before the range check below.
  if (text.empty() || text.size() > 10) return std::nullopt;
  long long value = 0;
  for (const char c : text) {
    // A sign, space, newline or hex prefix refuses the whole argument.
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  // This refuses 0 and 1. With a 32-bit pid_t it also refuses "2147483648", which parses to a
  // value above the largest pid_t.
  if (value < 2 || value > std::numeric_limits<pid_t>::max()) return std::nullopt;
  const auto pid = static_cast<pid_t>(value);
  // Quellor's own pid is refused.
  if (pid == ownPid) return std::nullopt;
  return pid;
}

}  // namespace quellor
