// The bulk capture thread and its queue.
#include "BulkCapture.h"

#include <pthread.h>

#include <limits>
#include <system_error>

namespace {

// How long the thread waits for an image before it looks whether it should end.
constexpr std::chrono::milliseconds kImageWait{50};

}  // namespace

BulkCapture::BulkCapture(ImageSource source) : source_(std::move(source)) {}

BulkCapture::~BulkCapture() { shutDown(); }

void BulkCapture::shutDown() {
  {
    std::lock_guard<std::mutex> lock(state_);
    shuttingDown_ = true;
  }
  std::lock_guard<std::mutex> control(control_);
  if (thread_.joinable()) thread_.join();
}

void BulkCapture::start(std::int32_t count) {
  std::lock_guard<std::mutex> control(control_);
  {
    std::lock_guard<std::mutex> lock(state_);
    if (running_ || shuttingDown_) return;
  }
  // Not running: an earlier capture thread has left its loop and only has to return.
  if (thread_.joinable()) thread_.join();
  std::unique_lock<std::mutex> lock(state_);
  started_ = false;
  ended_ = false;
  running_ = true;
  try {
    thread_ = std::thread([this, count] { capture(count); });
  } catch (const std::system_error&) {
    running_ = false;
    ended_ = true;
    return;
  }
  stateChanged_.wait_for(lock, kStartWait, [this] { return started_ || ended_; });
}

void BulkCapture::stop() {
  std::lock_guard<std::mutex> lock(state_);
  stopRequested_ = true;
}

bool BulkCapture::running() const {
  std::lock_guard<std::mutex> lock(state_);
  return running_;
}

BulkCapture::Counters BulkCapture::query() {
  std::lock_guard<std::mutex> queue(queueLock_);
  Counters counters = counters_;
  counters.running = running();
  return counters;
}

bool BulkCapture::read(ImageData& image) {
  std::lock_guard<std::mutex> queue(queueLock_);
  if (queue_.empty()) return false;
  image = queue_.front();
  queue_.pop_front();
  ++counters_.read;
  --counters_.queued;
  return true;
}

bool BulkCapture::shouldEnd() const {
  std::lock_guard<std::mutex> lock(state_);
  return stopRequested_ || shuttingDown_;
}

void BulkCapture::capture(std::int32_t count) {
  pthread_setname_np(pthread_self(), kThreadName);
  {
    std::lock_guard<std::mutex> queue(queueLock_);
    queue_.clear();
    counters_ = Counters{0, count, 0, 0, false};
  }
  {
    // A stop() from before this capture is forgotten; one from after start() returned is not.
    std::lock_guard<std::mutex> lock(state_);
    stopRequested_ = false;
    started_ = true;
  }
  stateChanged_.notify_all();

  // Only this thread changes `remaining`, so it reads it without the queue.
  while (counters_.remaining != 0 && !shouldEnd()) {
    ImageData image{};
    if (!source_(kImageWait, image)) continue;
    std::lock_guard<std::mutex> queue(queueLock_);
    queue_.push_back(image);
    ++counters_.captured;
    ++counters_.queued;
    if (counters_.remaining != std::numeric_limits<std::int32_t>::min()) --counters_.remaining;
  }
  ended();
}

void BulkCapture::ended() {
  {
    std::lock_guard<std::mutex> lock(state_);
    stopRequested_ = false;
    running_ = false;
    ended_ = true;
  }
  stateChanged_.notify_all();
}
