// Starting and driving the exchange peer through pipes.
#include "PeerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "OtherUserProcess.h"
#include "ThreadSleep.h"

// environ is the POSIX list of this process's variables, declared here for environmentWith.
extern char** environ;

namespace {

// Copies each entry of environ that no override names, then adds the overrides whose value is not
// empty, so an override with an empty value removes the variable. Matching name plus "=" at the
// start keeps an override of AB from touching ABC=1.
std::vector<std::string> environmentWith(
    const std::vector<std::pair<std::string, std::string>>& overrides) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    bool replaced = false;
    for (const auto& [name, value] : overrides) replaced |= text.rfind(name + "=", 0) == 0;
    if (!replaced) result.push_back(text);
  }
  for (const auto& [name, value] : overrides) {
    if (!value.empty()) result.push_back(name + "=" + value);
  }
  return result;
}

}  // namespace

PeerProcess::PeerProcess(std::vector<std::pair<std::string, std::string>> overrides,
                         const PeerLaunch& launch)
    : PeerProcess(EXCHANGE_PEER_PATH, std::move(overrides), launch) {}

PeerProcess::PeerProcess(const std::string& program,
                         std::vector<std::pair<std::string, std::string>> overrides,
                         const PeerLaunch& launch) {
  int input[2];
  int output[2];
  // Both pipes close on exec, so the peer keeps only the copies dup2 puts on its standard input
  // and output; otherwise it would hold the write end of its own input and never see the end of
  // input that the destructor and exit() rely on.
  if (pipe2(input, O_CLOEXEC) != 0) return;
  if (pipe2(output, O_CLOEXEC) != 0) {
    close(input[0]);
    close(input[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  if (!launch.standardErrorFile.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, launch.standardErrorFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }

  std::vector<std::string> environment = environmentWith(overrides);
  std::vector<char*> envp;
  // envp points into environment's strings, so environment must stay alive until posix_spawn
  // returns.
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string peer = program;
  std::vector<std::string> words;
  if (launch.asOtherUser) {
    const std::string user = std::to_string(platform::testing::kOtherUserId);
    // setpriv comes first, so argv[0] is its path; posix_spawn uses that path as given, without
    // searching PATH.
    words = {"/usr/bin/setpriv", "--reuid=" + user, "--regid=" + user, "--clear-groups"};
  }
  words.push_back(peer);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops the peer's ends so that the peer's exit gives end of file on fromPeer_; its
  // own ends are kept even when the spawn failed, so the destructor closes them.
  close(input[0]);
  close(output[1]);
  toPeer_ = input[1];
  fromPeer_ = output[0];
  if (spawned != 0) {
    pid_ = -1;
    return;
  }
  // Anything but "ready" within 20 s, including "" on timeout or exit, leaves started() false.
  const std::string first = readLine(20000);
  started_ = first == "ready";
  if (!started_) reportStartFailure(program, first);
}

void PeerProcess::reportStartFailure(const std::string& program, const std::string& firstLine) {
  // Where the peer was when its "ready" did not come: its state and the system call its threads
  // sleep in, or how it ended.
  std::string where;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    where = WIFEXITED(status) ? "it exited with " + std::to_string(WEXITSTATUS(status))
                              : "it was killed by signal " + std::to_string(WTERMSIG(status));
  } else {
    const std::string tasks = "/proc/" + std::to_string(pid_) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
      std::string stat;
      std::string call;
      std::getline(std::ifstream(task.path() / "stat"), stat);
      std::ifstream(task.path() / "syscall") >> call;
      // The thread state is the letter two characters after the last ')' of stat; searching from
      // the end copes with a command name that holds ')'.
      const std::size_t nameEnd = stat.rfind(')');
      where += " thread " + task.path().filename().string() + " state " +
               (nameEnd == std::string::npos ? std::string("?") : stat.substr(nameEnd + 2, 1)) +
               " in system call " + call + ";";
    }
  }
  std::fprintf(stderr, "%s gave \"%s\" instead of \"ready\" within 20 s:%s\n", program.c_str(),
               firstLine.c_str(), where.c_str());
}

PeerProcess::~PeerProcess() {
  // Closing the input first ends the peer's command loop normally; SIGKILL follows only if it
  // still runs after 10 s.
  if (toPeer_ >= 0) close(toPeer_);
  toPeer_ = -1;
  int status = 0;
  if (pid_ > 0 && !waitForExit(10000, &status)) kill();
  if (fromPeer_ >= 0) close(fromPeer_);
}

std::string PeerProcess::call(const std::string& line) { return call(line, 20000); }

std::string PeerProcess::call(const std::string& line, int answerWaitMs) {
  if (toPeer_ < 0) return "";
  const std::string text = line + "\n";
  // A short or failed write gives "" without reading, as does a peer whose input exit() has
  // already closed.
  if (write(toPeer_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return "";
  return readLine(answerWaitMs);
}

bool PeerProcess::exit() {
  if (pid_ <= 0 || toPeer_ < 0) return false;
  const std::string text = "Exit\n";
  const bool sent = write(toPeer_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // The input is closed even when the write failed, so the peer still ends by end of input; a peer
  // running after 20 s keeps its pid for the destructor.
  close(toPeer_);
  toPeer_ = -1;
  int status = 0;
  return sent && waitForExit(20000, &status) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void PeerProcess::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

bool PeerProcess::waitUntilWaitingInTheLibrary(int timeoutMs) {
  return pid_ > 0 &&
         platform::testing::waitUntilInFutexWait(pid_, pid_, std::chrono::milliseconds(timeoutMs));
}

bool PeerProcess::waitForExit(int timeoutMs, int* status) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    // Polled every 5 ms; clearing pid_ on reaping makes kill() and later waits do nothing.
    if (waitpid(pid_, status, WNOHANG) == pid_) {
      pid_ = -1;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

std::string PeerProcess::readLine(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    // Buffered lines come out before any read, and what follows the newline stays for the next
    // call: with "1", a newline and "ok" buffered, this returns "1" and keeps "ok".
    const std::size_t end = buffered_.find('\n');
    if (end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return "";
    pollfd ready{fromPeer_, POLLIN, 0};
    // Each poll waits only the time left, so the whole call keeps to timeoutMs; a timeout, poll
    // failure, end of file or read error gives "" and keeps any partial line.
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) return "";
    char chunk[4096];
    const ssize_t got = read(fromPeer_, chunk, sizeof chunk);
    if (got <= 0) return "";
    buffered_.append(chunk, static_cast<std::size_t>(got));
  }
}
