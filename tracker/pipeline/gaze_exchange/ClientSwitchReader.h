// The client programs' three output-line switches, read for the frame thread by a thread of
// their own. The exchange library waits up to a second for the switches' guard, which a client
// holds while it sets them; a client stopped (SIGSTOP) or stalled while holding it would make
// every frame wait that second. Here the frame thread waits for a fresh read at most the time it
// is given, and while a read is still under way it does not wait at all: it takes the switches
// as last read, so the frame rate holds whatever a client does with the guard.
//
// Threads: Values() from one thread at a time (the frame thread); the read runs on the reader's
// own thread, started by the constructor and joined by the destructor (which waits for a read
// under way, at most the library's own time-out).
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace vistrel {

class ClientSwitchReader {
 public:
  using Switches = std::array<bool, 3>;
  // Reads the switches; false when they could not be read.
  using Read = std::function<bool(Switches& switches)>;

  explicit ClientSwitchReader(Read read);
  ~ClientSwitchReader();
  ClientSwitchReader(const ClientSwitchReader&) = delete;
  ClientSwitchReader& operator=(const ClientSwitchReader&) = delete;

  // The switches: when no read is under way, starts one and waits for it at most `wait`; the
  // switches as last read when it did not finish in time, when a read is still under way, or
  // when the last read failed (all off before the first read that succeeded).
  Switches Values(std::chrono::milliseconds wait);

 private:
  void Run();

  Read read_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool requested_ = false;  // a read was asked for and has not started
  bool busy_ = false;       // a read was asked for and has not finished
  bool stopping_ = false;
  std::uint64_t finished_ = 0;  // reads finished so far
  Switches last_{};
  std::thread thread_;
};

}  // namespace vistrel
