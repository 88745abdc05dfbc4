// Test support: a helper program run as a child process and driven over pipes.
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/DataFolders.h"

// The calling process's environment, handed to posix_spawn so the child inherits it as it is at
// spawn time.
extern char** environ;

namespace platform::testing {

// Both pipes are made with O_CLOEXEC so that no end leaks into the child; the dup2 actions copy
// the child's ends onto its standard input and output, and dup2 copies do not keep close-on-exec.
// If a pipe cannot be made, every descriptor stays -1. If the spawn fails, pid_ stays -1.
ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
  int input[2];
  int output[2];
  if (pipe2(input, O_CLOEXEC) != 0) return;
  if (pipe2(output, O_CLOEXEC) != 0) {
    ::close(input[0]);
    ::close(input[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    pid_ = pid;
  }
  // The parent keeps only its own ends. With the child's ends closed here, a read sees end of file
  // once the child exits, and closing toChild_ gives the child end of file.
  posix_spawn_file_actions_destroy(&actions);
  ::close(input[0]);
  ::close(output[1]);
  toChild_ = input[1];
  fromChild_ = output[0];
}

// Kills before closing the pipes, so a child a failed test left running is still reaped.
ChildProcess::~ChildProcess() {
  kill();
  if (toChild_ >= 0) ::close(toChild_);
  if (fromChild_ >= 0) ::close(fromChild_);
}

// A short write counts as failure: the line and its newline must go out in one call.
bool ChildProcess::send(const std::string& line) {
  if (toChild_ < 0) return false;
  const std::string text = line + "\n";
  return ::write(toChild_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// A complete line already buffered is returned before anything more is read. Otherwise it polls
// for the time left, reads up to 256 bytes and looks again. Bytes after the newline stay buffered
// for the next call. EINTR restarts the wait with the time left recomputed, while end of file, an
// error or the deadline give nullopt and keep any partial line.
std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (const auto newline = buffered_.find('\n'); newline != std::string::npos) {
      std::string line = buffered_.substr(0, newline);
      buffered_.erase(0, newline + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0 || fromChild_ < 0) return std::nullopt;
    pollfd waitFor{fromChild_, POLLIN, 0};
    const int ready = poll(&waitFor, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    char chunk[256];
    const ssize_t got = ::read(fromChild_, chunk, sizeof chunk);
    if (got <= 0) return std::nullopt;
    buffered_.append(chunk, static_cast<std::size_t>(got));
  }
}

// The placeholder strings let a test compare the answer directly and still see which step failed.
std::string ChildProcess::ask(const std::string& line, std::chrono::milliseconds timeout) {
  if (!send(line)) return "<not sent>";
  return readLine(timeout).value_or("<no answer>");
}

// waitpid is retried only when a signal interrupts it. pid_ is then cleared, so a later kill() or
// the destructor does nothing.
void ChildProcess::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

// Closing the child's input first gives it end of file. The child is then polled every 5 ms; past
// the timeout it is killed and -1 returned, the same as for a child ended by a signal.
int ChildProcess::finish(std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return -1;
  if (toChild_ >= 0) {
    ::close(toChild_);
    toChild_ = -1;
  }
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (std::chrono::steady_clock::now() > end) {
      kill();
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Joins the name to programDir(), the folder of the running executable.
std::string besideThisProgram(const std::string& name) { return (programDir() / name).string(); }

}  // namespace platform::testing
