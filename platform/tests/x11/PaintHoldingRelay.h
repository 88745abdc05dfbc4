// A relay between a test's X clients and an X server that is slow to take pictures in: it passes
// every byte both ways, in order, but holds each client's image upload (PutImage, ShmPutImage),
// and everything the client sends after it, back a while. A client that waits for the server's
// answer to a later request waits for the picture too; one that only sends its requests goes on
// while another client of the server still sees the old picture.
//
// Threads: the relay runs its own; the object is used from one thread.
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace platform::x11test {

class PaintHoldingRelay {
 public:
  // A new display name of its own relayed to `serverDisplay` (":5"), holding each upload back
  // `hold`. name() is empty, and failure() says why, when it could not start.
  PaintHoldingRelay(const std::string& serverDisplay, std::chrono::milliseconds hold);
  ~PaintHoldingRelay();
  PaintHoldingRelay(const PaintHoldingRelay&) = delete;
  PaintHoldingRelay& operator=(const PaintHoldingRelay&) = delete;

  // The display name clients connect to (":412").
  const std::string& name() const { return name_; }
  const std::string& failure() const { return failure_; }
  // The uploads held back so far, over all connections.
  int heldUploads() const;

 private:
  struct State;
  std::string name_;
  std::string failure_;
  std::unique_ptr<State> state_;
};

}  // namespace platform::x11test
