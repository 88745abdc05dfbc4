// Test support: runs a helper program as a real child process and talks to it a line at a time
// over its standard input and output. The child is killed and reaped when the object goes, also
// when a test fails half-way.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace platform::testing {

class ChildProcess {
 public:
  // Starts `program` with `arguments`; it inherits this process's environment as it is now.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  bool isRunning() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Sends one line (a new line is added).
  bool send(const std::string& line);
  // The next line the child writes, or nullopt when none comes within `timeout`.
  std::optional<std::string> readLine(std::chrono::milliseconds timeout);
  // send() then readLine(); "<no answer>" when none comes.
  std::string ask(const std::string& line,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // Sends SIGKILL and reaps the child.
  void kill();
  // Closes the child's input and waits for it to end; its exit status, or -1.
  int finish(std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  std::string buffered_;
};

// The path of a program built beside the running test program.
std::string besideThisProgram(const std::string& name);

}  // namespace platform::testing
