// A running client program of the exchange library (the exchange peer, or another client program
// of the tests) that a test drives one command at a time over its standard input and output.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

// How a peer is started, beyond its environment.
struct PeerLaunch {
  // Runs the peer as another local user (platform/tests/OtherUserProcess.h's kOtherUserId,
  // through setpriv; needs root).
  bool asOtherUser = false;
  // Where the peer's standard error goes (made or emptied); empty: the test's own.
  std::string standardErrorFile;
};

class PeerProcess {
 public:
  // Starts the peer (exchange_peer) with the test's environment (so its MORVANE_IPC_PREFIX) plus
  // `overrides` (an empty value removes the variable) and waits until it has loaded the library.
  explicit PeerProcess(std::vector<std::pair<std::string, std::string>> overrides = {},
                       const PeerLaunch& launch = {});
  // Ends the peer if it still runs: end of input, then SIGKILL if it has not ended within 10 s.
  ~PeerProcess();
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  bool started() const { return started_; }

  // Sends one command line and returns the peer's one-line answer ("" when the peer ended or
  // did not answer within 20 s).
  std::string call(const std::string& line);
  // The same, waiting up to `answerWaitMs` for the answer.
  std::string call(const std::string& line, int answerWaitMs);

  // Asks the peer to end normally (the library unloads) and waits; true when it exited with 0.
  bool exit();
  // Kills the peer with SIGKILL (nothing unloads) and reaps it.
  void kill();

  // Waits until the peer sleeps in a futex wait, as it does inside a library call that waits
  // (for an image, a mutex or an answer) and never while it waits for its next command; false
  // when it did not within `timeoutMs`.
  bool waitUntilWaitingInTheLibrary(int timeoutMs);

 protected:
  // The same with another client program, by its path (ImagePeer, RequestPeer).
  PeerProcess(const std::string& program,
              std::vector<std::pair<std::string, std::string>> overrides, const PeerLaunch& launch);

 private:
  std::string readLine(int timeoutMs);
  // Says on standard error what came instead of "ready" and where the peer was then.
  void reportStartFailure(const std::string& program, const std::string& firstLine);
  // Reaps the peer once it has ended; false when it still runs after `timeoutMs`.
  bool waitForExit(int timeoutMs, int* status);

  pid_t pid_ = -1;
  int toPeer_ = -1;
  int fromPeer_ = -1;
  std::string buffered_;
  bool started_ = false;
};
