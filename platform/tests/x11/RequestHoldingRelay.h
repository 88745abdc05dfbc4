// A relay between a test's X clients and an X server that is slow to take some of their
// requests: it passes every byte both ways, in order, but holds back a while each client's
// requests of one kind, and everything the client sends after such a request: its image uploads
// (PutImage, ShmPutImage: a server slow to take pictures in), or its synthetic input (XTEST's
// FakeInput: a connection whose input reaches the server late). A client that waits for the
// server's answer to a later request waits for the held one too; one that only sends its
// requests goes on while other clients of the server do not see them taken yet.
//
// Threads: the relay runs its own; the object is used from one thread.
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace platform::x11test {

class RequestHoldingRelay {
 public:
  enum class Held { kImageUploads, kSyntheticInput };

  // A new display name of its own relayed to `serverDisplay` (":5"), holding each request of the
  // kind back `hold`. name() is empty, and failure() says why, when it could not start.
  RequestHoldingRelay(const std::string& serverDisplay, std::chrono::milliseconds hold,
                      Held held = Held::kImageUploads);
  ~RequestHoldingRelay();
  RequestHoldingRelay(const RequestHoldingRelay&) = delete;
  RequestHoldingRelay& operator=(const RequestHoldingRelay&) = delete;

  // The display name clients connect to (":412").
  const std::string& name() const { return name_; }
  const std::string& failure() const { return failure_; }
  // The requests held back so far, over all connections, and of them those passed on since.
  int heldRequests() const;
  int releasedRequests() const;

 private:
  struct State;
  std::string name_;
  std::string failure_;
  std::unique_ptr<State> state_;
};

}  // namespace platform::x11test
