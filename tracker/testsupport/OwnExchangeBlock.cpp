// Test programs that call the exchange library in their own process get a shared block of their
// own. The library maps the block when it is loaded, before main, under the MORVANE_IPC_PREFIX
// it finds then; so the program runs its tests in a child started again under the prefix it
// inherited (none, or the run's) extended by one made from this process's id, and test programs
// running side by side, also under one inherited prefix, never publish into each other's block.
// This first process waits for the child and ends with its result in the usual way, so the
// library's unload step removes the names it made under the inherited prefix (an exec in place
// would have dropped the mapping without it and left them behind). The child dies with it.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Set in the child's environment: it is the process that runs the tests.
constexpr const char* kOwnBlockChild = "MORVANE_OWN_EXCHANGE_BLOCK_CHILD";

std::vector<std::string> ownCommandLine() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  for (std::size_t start = 0; start < all.size();) {
    const std::size_t end = all.find('\0', start);
    arguments.push_back(all.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return arguments;
}

// Ends this process as the child ended: with its exit code, or by its signal.
[[noreturn]] void endAs(int status) {
  if (WIFSIGNALED(status)) {
    ::signal(WTERMSIG(status), SIG_DFL);
    ::raise(WTERMSIG(status));
  }
  std::exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

bool RunTestsUnderOwnPrefix() {
  const char* child = std::getenv(kOwnBlockChild);
  if (child != nullptr && std::string(child) == std::to_string(::getppid())) return false;

  const char* inherited = std::getenv("MORVANE_IPC_PREFIX");
  const std::string own =
      (inherited != nullptr ? inherited : "") + ("t" + std::to_string(::getpid()) + "_");
  std::vector<std::string> arguments = ownCommandLine();
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const std::string parentId = std::to_string(::getpid());

  const pid_t pid = ::fork();
  if (pid < 0) return false;  // not restarted: the tests then fail where they compare the block
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != static_cast<pid_t>(std::stol(parentId))) ::_exit(1);
    ::setenv("MORVANE_IPC_PREFIX", own.c_str(), 1);
    ::setenv(kOwnBlockChild, parentId.c_str(), 1);
    ::execv("/proc/self/exe", argv.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  endAs(status);
}

[[maybe_unused]] const bool kRestarted = RunTestsUnderOwnPrefix();

}  // namespace
