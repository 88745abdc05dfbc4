// Relays a test's X connections to the server, holding requests of one kind back.
#include "RequestHoldingRelay.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// After the standard headers: Xlib's macros would break them.
#include <X11/Xlib.h>

namespace platform::x11test {
namespace {

using Clock = std::chrono::steady_clock;

// Core PutImage is matched by its fixed major opcode; the two minor numbers are matched against a
// request's second byte, under the major opcode the server gave MIT-SHM or XTEST.
constexpr std::uint8_t kPutImageOpcode = 72;
constexpr std::uint8_t kShmPutImageMinor = 3;
constexpr std::uint8_t kFakeInputMinor = 2;  // XTEST's
// One read takes at most 64 KiB; a longer request arrives over several reads and is gathered in
// readClient's `pending`.
constexpr std::size_t kReadBytes = 1 << 16;
constexpr int kMaxReceivedFds = 16;
// The display numbers tried for the relay's own, well above those of tools/with-x11's servers.
constexpr int kFirstDisplay = 600;
// The relay's numbers run from 600 to 899; the constructor starts at an offset taken from the
// process id, so relays of different processes try different numbers first.
constexpr int kDisplaysTried = 300;

// A local client of display N connects to this socket; the lock file next to it marks the number
// as taken.
std::string socketPath(int display) { return "/tmp/.X11-unix/X" + std::to_string(display); }
std::string lockPath(int display) { return "/tmp/.X" + std::to_string(display) + "-lock"; }

// The number of ":5" or ":5.0"; -1 for any other name.
int displayNumber(const std::string& name) {
  // ":5.0" reads 5 and stops at the '.', giving 5; ":5x" stops at 'x' and gives -1, and ":.0"
  // stops at once (i == 1) and gives -1.
  if (name.size() < 2 || name[0] != ':') return -1;
  int number = 0;
  std::size_t i = 1;
  for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
    number = number * 10 + name[i] - '0';
  if (i == 1 || (i < name.size() && name[i] != '.')) return -1;
  return number;
}

sockaddr_un unixAddress(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address was zeroed and at most size-1 bytes are copied, so the path always ends in a zero
  // byte.
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  return address;
}

int connectTo(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const sockaddr_un address = unixAddress(path);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void closeAll(std::vector<int>& fds) {
  for (int fd : fds) close(fd);
  fds.clear();
}

// Reads what the peer sent and any descriptors that came with it; false at its end.
bool receive(int fd, std::vector<char>& bytes, std::vector<int>& fds) {
  // The buffer is grown to the full read size for each call and cut back to what arrived.
  bytes.resize(kReadBytes);
  iovec io{bytes.data(), bytes.size()};
  std::vector<char> control(CMSG_SPACE(sizeof(int) * kMaxReceivedFds));
  msghdr message{};
  message.msg_iov = &io;
  message.msg_iovlen = 1;
  message.msg_control = control.data();
  message.msg_controllen = control.size();
  ssize_t count = 0;
  do {
    // Descriptors passed in are marked close-on-exec as they arrive.
    count = recvmsg(fd, &message, MSG_CMSG_CLOEXEC);
  } while (count < 0 && errno == EINTR);
  // Zero means the peer closed its end; any error other than EINTR ends the stream too.
  if (count <= 0) return false;
  bytes.resize(static_cast<std::size_t>(count));
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
    // The number of descriptors in this control message follows from its length less the header.
    const std::size_t received = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (std::size_t i = 0; i < received; ++i) {
      int passed = -1;
      std::memcpy(&passed, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
      fds.push_back(passed);
    }
  }
  return true;
}

// Sends all of `bytes`, the descriptors with the first part, and closes the relay's copies of
// them; false when the peer went.
bool sendAll(int fd, const char* bytes, std::size_t size, std::vector<int>& fds) {
  // Only the first sendmsg carries the descriptors; they are closed once it has run, so a send cut
  // short passes the rest of the bytes without them.
  std::size_t sent = 0;
  while (sent < size) {
    iovec io{const_cast<char*>(bytes + sent), size - sent};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    std::vector<char> control;
    if (!fds.empty()) {
      control.resize(CMSG_SPACE(sizeof(int) * fds.size()));
      message.msg_control = control.data();
      message.msg_controllen = control.size();
      cmsghdr* c = CMSG_FIRSTHDR(&message);
      c->cmsg_level = SOL_SOCKET;
      c->cmsg_type = SCM_RIGHTS;
      c->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
      std::memcpy(CMSG_DATA(c), fds.data(), sizeof(int) * fds.size());
    }
    const ssize_t count = sendmsg(fd, &message, MSG_NOSIGNAL);
    // An interrupted send is tried again with the descriptors still attached.
    if (count < 0 && errno == EINTR) continue;
    closeAll(fds);
    if (count < 0) return false;
    sent += static_cast<std::size_t>(count);
  }
  return true;
}

// Bytes of whole requests the client sent, to be passed on at `release`.
struct Piece {
  std::vector<char> bytes;
  std::vector<int> fds;
  // The earliest time the sender may pass these bytes on.
  Clock::time_point release;
  int held = 0;  // requests of the held kind among them
};

// Cuts the client's byte stream into its connection setup and then its requests.
class RequestStream {
 public:
  // The length of the next whole unit at the front of `bytes`; 0 when it is not all there yet.
  std::size_t nextLength(const std::vector<char>& bytes, std::size_t from) const {
    // Before the setup, a unit is the 12-byte setup header plus the authorization name and data,
    // their lengths in bytes 6-7 and 8-9, each padded to 4: a name of 18 and data of 16 give 12 +
    // 20 + 16 = 48.
    const std::size_t left = bytes.size() - from;
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data() + from);
    std::size_t length = 0;
    if (!setupSeen_) {
      if (left < 12) return 0;
      const bool big = b[0] == 'B';
      length = 12 + padded(word16(b + 6, big)) + padded(word16(b + 8, big));
    } else {
      if (left < 4) return 0;
      // The length is counted in 4-byte words: a field of 5 means a request of 20 bytes.
      length = std::size_t{word16(b + 2, bigEndian_)} * 4;
      if (length == 0) {  // BIG-REQUESTS: the length follows in 32 bits
        if (left < 8) return 0;
        length = std::size_t{word32(b + 4, bigEndian_)} * 4;
      }
    }
    // A unit that has not fully arrived yields 0, so the caller waits for more bytes and keeps the
    // partial tail.
    return length <= left ? length : 0;
  }

  // Takes the unit at `bytes` + `from` as read; true when it is a request to hold: an image
  // upload, or with xtestOpcode an input XTEST fakes.
  bool take(const std::vector<char>& bytes, std::size_t from, int shmOpcode, int xtestOpcode) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data() + from);
    if (!setupSeen_) {
      setupSeen_ = true;
      // The setup's first byte gives the client's byte order for every later length field: 'B' for
      // most significant byte first.
      bigEndian_ = b[0] == 'B';
      return false;
    }
    // When input is held, only FakeInput is held; image uploads then pass at once.
    if (xtestOpcode > 0) return b[0] == xtestOpcode && b[1] == kFakeInputMinor;
    return b[0] == kPutImageOpcode ||
           (shmOpcode > 0 && b[0] == shmOpcode && b[1] == kShmPutImageMinor);
  }

 private:
  // Rounds up to a multiple of 4: 18 gives 20.
  static std::size_t padded(std::size_t n) { return (n + 3) & ~std::size_t{3}; }
  static std::uint16_t word16(const std::uint8_t* b, bool big) {
    return big ? static_cast<std::uint16_t>(b[0] << 8 | b[1])
               : static_cast<std::uint16_t>(b[1] << 8 | b[0]);
  }
  static std::uint32_t word32(const std::uint8_t* b, bool big) {
    return big ? std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 |
                     b[3]
               : std::uint32_t{b[3]} << 24 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[1]} << 8 |
                     b[0];
  }

  bool setupSeen_ = false;
  bool bigEndian_ = false;
};

// One client's connection: what it sends is cut into requests and queued (a thread reads it at
// once, so the client never waits to send), passed on in order by another, each at its release;
// what the server sends goes straight back.
struct Connection {
  int client = -1;
  int server = -1;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Piece> queue;
  // Set by the reader at the client's end, so the sender stops once it has drained the queue.
  bool clientEnded = false;
  bool stopping = false;
  std::thread reader;
  std::thread sender;
  std::thread answerer;

  // The sockets are shut down so the reader and answerer return from their blocked reads; stopping
  // and the notification wake the sender. Only then can the threads be joined, and any descriptors
  // still queued are closed.
  ~Connection() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    changed.notify_all();
    shutdown(client, SHUT_RDWR);
    shutdown(server, SHUT_RDWR);
    for (std::thread* t : {&reader, &sender, &answerer}) {
      if (t->joinable()) t->join();
    }
    for (Piece& piece : queue) closeAll(piece.fds);
    close(client);
    close(server);
  }
};

}  // namespace

struct RequestHoldingRelay::State {
  int listener = -1;
  int display = -1;
  std::string serverPath;
  std::chrono::milliseconds hold{0};
  int shmOpcode = 0;
  int xtestOpcode = 0;  // holding synthetic input: the extension's opcode
  // Counted by the reader as it cuts each held request and by the sender once a piece is passed
  // on; atomic because the test's thread reads them.
  std::atomic<int> heldRequests{0};
  std::atomic<int> releasedRequests{0};
  std::atomic<bool> stopping{false};
  std::mutex mutex;
  std::vector<std::unique_ptr<Connection>> connections;
  std::thread accepter;

  // lastRelease never goes back, so a request cut after a held one is released no earlier than it.
  // With a hold of 200 ms, an upload at t is released at t+200; a request at t+10 gets max(t+200,
  // t+10) = t+200 and joins that piece; one at t+300 starts a new piece.
  void readClient(Connection& c) {
    RequestStream stream;
    std::vector<char> pending;
    std::vector<char> read;
    std::vector<int> fds;
    Clock::time_point lastRelease;
    while (receive(c.client, read, fds)) {
      pending.insert(pending.end(), read.begin(), read.end());
      std::size_t from = 0;
      for (std::size_t length; (length = stream.nextLength(pending, from)) != 0; from += length) {
        const bool held = stream.take(pending, from, shmOpcode, xtestOpcode);
        const Clock::time_point now = Clock::now();
        lastRelease = std::max(lastRelease, held ? now + hold : now);
        if (held) ++heldRequests;
        std::lock_guard lock(c.mutex);
        // Requests with the same release time share one piece and go to the server in one send.
        if (c.queue.empty() || c.queue.back().release != lastRelease) {
          c.queue.push_back(Piece{{}, {}, lastRelease});
        }
        Piece& piece = c.queue.back();
        if (held) ++piece.held;
        piece.bytes.insert(piece.bytes.end(), pending.begin() + static_cast<std::ptrdiff_t>(from),
                           pending.begin() + static_cast<std::ptrdiff_t>(from + length));
        // Descriptors that came with a read go with the first request cut after them.
        piece.fds.insert(piece.fds.end(), fds.begin(), fds.end());
        fds.clear();
        c.changed.notify_all();
      }
      pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(from));
    }
    closeAll(fds);
    std::lock_guard lock(c.mutex);
    c.clientEnded = true;
    c.changed.notify_all();
  }

  // The mutex is let go while a piece is being sent, so the reader can keep queueing. Pieces are
  // queued with release times that never decrease, so only the front one needs waiting for.
  void sendToServer(Connection& c) {
    std::unique_lock lock(c.mutex);
    while (true) {
      c.changed.wait(lock, [&] { return c.stopping || c.clientEnded || !c.queue.empty(); });
      if (c.stopping || c.queue.empty()) break;
      const Clock::time_point release = c.queue.front().release;
      if (Clock::now() < release) {
        // Wakes at the front's release time or on stopping; the loop then checks again.
        c.changed.wait_until(lock, release, [&] { return c.stopping; });
        continue;
      }
      Piece piece = std::move(c.queue.front());
      c.queue.pop_front();
      lock.unlock();
      const bool sent = sendAll(c.server, piece.bytes.data(), piece.bytes.size(), piece.fds);
      if (sent) releasedRequests += piece.held;
      lock.lock();
      if (!sent) break;
    }
    // Tells the server that the client sends no more.
    shutdown(c.server, SHUT_WR);
  }

  // Whatever the server sends goes to the client at once, never held.
  static void answerClient(Connection& c) {
    std::vector<char> read;
    std::vector<int> fds;
    while (receive(c.server, read, fds)) {
      if (!sendAll(c.client, read.data(), read.size(), fds)) break;
    }
    closeAll(fds);
    shutdown(c.client, SHUT_WR);
  }

  // Runs until accept4 fails; the destructor shuts the listener down to make it fail.
  void accept() {
    while (!stopping) {
      const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) {
        if (errno == EINTR) continue;
        return;
      }
      const int server = connectTo(serverPath);
      // A client whose server connection fails is dropped; the relay keeps accepting others.
      if (server < 0) {
        close(client);
        continue;
      }
      auto connection = std::make_unique<Connection>();
      Connection& c = *connection;
      c.client = client;
      c.server = server;
      // The threads hold a reference to the Connection; its unique_ptr keeps its address fixed,
      // and it lives until the destructor clears `connections`.
      c.reader = std::thread([this, &c] { readClient(c); });
      c.sender = std::thread([this, &c] { sendToServer(c); });
      c.answerer = std::thread([&c] { answerClient(c); });
      std::lock_guard lock(mutex);
      connections.push_back(std::move(connection));
    }
  }
};

RequestHoldingRelay::RequestHoldingRelay(const std::string& serverDisplay,
                                         std::chrono::milliseconds hold, Held held)
    : state_(std::make_unique<State>()) {
  const int server = displayNumber(serverDisplay);
  if (server < 0) {
    failure_ = "the display name \"" + serverDisplay + "\" is no local display";
    return;
  }
  state_->serverPath = socketPath(server);
  state_->hold = hold;
  // Extension opcodes are handed out by each server, so the relay asks this server for them before
  // it can recognise the held requests.
  Display* display = XOpenDisplay(serverDisplay.c_str());
  if (display == nullptr) {
    failure_ = "the display " + serverDisplay + " cannot be opened";
    return;
  }
  int opcode = 0;
  int firstEvent = 0;
  int firstError = 0;
  // Without MIT-SHM, shmOpcode stays 0 and only core PutImage is matched.
  if (XQueryExtension(display, "MIT-SHM", &opcode, &firstEvent, &firstError)) {
    state_->shmOpcode = opcode;
  }
  if (held == Held::kSyntheticInput) {
    if (!XQueryExtension(display, "XTEST", &opcode, &firstEvent, &firstError)) {
      XCloseDisplay(display);
      failure_ = "the display " + serverDisplay + " has no XTEST";
      return;
    }
    state_->xtestOpcode = opcode;
  }
  XCloseDisplay(display);

  for (int i = 0; i < kDisplaysTried && state_->display < 0; ++i) {
    // With process id 12345, the first number tried is 600 + 12345 % 300 = 645, then 646, wrapping
    // from 899 to 600.
    const int number = kFirstDisplay + (static_cast<int>(getpid()) + i) % kDisplaysTried;
    // The lock file X servers take for a display number keeps them, and other relays, off it.
    const int lock = open(lockPath(number).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (lock < 0) continue;
    const std::string owner = std::to_string(getpid());
    // The process id is right-aligned in ten characters and ended by a newline.
    const std::string padded =
        std::string(10 - std::min<std::size_t>(owner.size(), 10), ' ') + owner + "\n";
    const bool written =
        write(lock, padded.data(), padded.size()) == static_cast<ssize_t>(padded.size());
    close(lock);
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = unixAddress(socketPath(number));
    // On any failure the listener is closed and the lock removed before the next number is tried.
    if (written && listener >= 0 &&
        bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
        listen(listener, 8) == 0) {
      state_->listener = listener;
      state_->display = number;
      break;
    }
    if (listener >= 0) close(listener);
    unlink(lockPath(number).c_str());
  }
  if (state_->display < 0) {
    failure_ = "no free display number for the relay";
    return;
  }
  name_ = ":" + std::to_string(state_->display);
  // The accepter gets a raw pointer to the State; the destructor joins it before the State goes.
  state_->accepter = std::thread([state = state_.get()] { state->accept(); });
}

RequestHoldingRelay::~RequestHoldingRelay() {
  // A relay that never got a number started no threads and made no files.
  if (state_->display < 0) return;
  state_->stopping = true;
  // The listener is shut down so the blocked accept4 returns; the accepter is joined before the
  // connections are destroyed, so none is added while they are cleared.
  shutdown(state_->listener, SHUT_RDWR);
  state_->accepter.join();
  state_->connections.clear();
  close(state_->listener);
  // Removing the socket and lock frees the display number for others.
  unlink(socketPath(state_->display).c_str());
  unlink(lockPath(state_->display).c_str());
}

int RequestHoldingRelay::heldRequests() const { return state_->heldRequests; }

int RequestHoldingRelay::releasedRequests() const { return state_->releasedRequests; }

}  // namespace platform::x11test
