// Test programs that call the exchange library in their own process get a shared block of their
// own. The library maps the block when it is loaded, before main, under the MORVANE_IPC_PREFIX
// it finds then; so a program extends the prefix it inherited (none, or the run's) by one made
// from its process id and starts itself again (the process id, and so the prefix, stays the
// same), and test programs running side by side, also under one inherited prefix, never publish
// into each other's block.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool RestartWithOwnPrefix() {
  const char* inherited = std::getenv("MORVANE_IPC_PREFIX");
  const std::string inheritedPrefix = inherited != nullptr ? inherited : "";
  const std::string ownPart = "t" + std::to_string(::getpid()) + "_";
  // Started again already: the prefix ends with this process's own part.
  if (inheritedPrefix.ends_with(ownPart)) return false;
  const std::string own = inheritedPrefix + ownPart;
  ::setenv("MORVANE_IPC_PREFIX", own.c_str(), 1);

  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string commandLine((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<char*> arguments;
  for (std::size_t start = 0; start < commandLine.size();) {
    arguments.push_back(commandLine.data() + start);
    start = commandLine.find('\0', start);
    if (start == std::string::npos) break;
    ++start;
  }
  arguments.push_back(nullptr);
  ::execv("/proc/self/exe", arguments.data());
  return false;  // not restarted: the tests then fail where they compare the block
}

[[maybe_unused]] const bool kRestarted = RestartWithOwnPrefix();

}  // namespace
