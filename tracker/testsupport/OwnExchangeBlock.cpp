// Test and benchmark programs that call the exchange library in their own process get a shared
// block of their own. The library maps the block when it is loaded, before main, under the
// MORVANE_IPC_PREFIX it finds then; so the program runs in a child started again under the
// prefix it inherited (none, or the run's) extended by one made from this process's id, and
// programs running side by side, also under one inherited prefix, never publish into each
// other's block. A process the child starts with its environment (a benchmark's reader) shares
// the child's block.
// This first process waits for the child, removes whatever the child's processes left under its
// prefix (a child ended by a signal unloads nothing), and ends with the child's result in the
// usual way, so the library's unload step removes the names it made under the inherited prefix
// (an exec in place would have dropped the mapping without it and left them behind). A request
// to end it (Ctrl+C, SIGTERM, SIGHUP) is passed to the child and answered the same way; the
// child dies with it when it is killed outright.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "IpcLeftovers.h"

namespace {

// Set in the child's environment to the prefix it runs under: a process that finds its prefix
// marked so runs under a block of its own already.
constexpr const char* kOwnBlockPrefix = "MORVANE_OWN_EXCHANGE_BLOCK_PREFIX";

// The signals that ask a program to end, which the first process passes on to the child.
constexpr int kEndRequests[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t g_child = 0;

void passToChild(int signal) {
  if (g_child > 0) ::kill(static_cast<pid_t>(g_child), signal);
}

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

// Ends this process as the child ended: with its exit code, by its signal when it crashed, and
// with 128 + the signal when it was asked to end, so that this process still unloads the library.
[[noreturn]] void endAs(int status) {
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    for (const int request : kEndRequests) {
      if (signal == request) std::exit(128 + signal);
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
  }
  std::exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

bool RunUnderOwnPrefix() {
  const char* inherited = std::getenv("MORVANE_IPC_PREFIX");
  const char* marked = std::getenv(kOwnBlockPrefix);
  if (inherited != nullptr && marked != nullptr && std::string(inherited) == marked) return false;

  const std::string own =
      (inherited != nullptr ? inherited : "") + ("t" + std::to_string(::getpid()) + "_");
  std::vector<std::string> arguments = ownCommandLine();
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const pid_t parent = ::getpid();

  const pid_t pid = ::fork();
  if (pid < 0) return false;  // not restarted: the tests then fail where they compare the block
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(1);
    ::setenv("MORVANE_IPC_PREFIX", own.c_str(), 1);
    ::setenv(kOwnBlockPrefix, own.c_str(), 1);
    ::execv("/proc/self/exe", argv.data());
    ::_exit(127);
  }
  g_child = pid;
  struct sigaction pass {};
  pass.sa_handler = passToChild;
  ::sigemptyset(&pass.sa_mask);
  for (const int request : kEndRequests) {
    // A request this process was started to ignore (a job in the background) stays ignored.
    struct sigaction was {};
    if (::sigaction(request, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
    ::sigaction(request, &pass, nullptr);
  }
  int status = 0;
  pid_t waited = -1;
  while ((waited = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  if (waited < 0) status = W_EXITCODE(1, 0);  // the child's end is unknown: not a success
  platform::testing::removeIpcLeftovers(own);
  endAs(status);
}

[[maybe_unused]] const bool kRestarted = RunUnderOwnPrefix();

}  // namespace
