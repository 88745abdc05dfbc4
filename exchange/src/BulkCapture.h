// A process's bulk capture: a thread of the exchange library that takes a number of consecutive
// images from a source (the shared block's announcements) into a queue, from which the process
// reads them later. One capture runs at a time; the object stops and joins its thread before it
// goes (when the library is unloaded), so the queue never outlives the thread that fills it.
// The thread waits for each image without holding the queue, which is held only for moments,
// so reading and querying the queue never wait for an image.
//
// Threads: every member may be called from any thread of the process.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "SondrelAPI/ImageData.h"

class BulkCapture {
 public:
  // Waits up to the time-out for the next image: true with its header in the record.
  using ImageSource = std::function<bool(std::chrono::milliseconds, ImageData&)>;

  struct Counters {
    std::int32_t captured = 0;   // images taken into the queue
    std::int32_t remaining = 0;  // images still to take
    std::int32_t read = 0;       // images read out of the queue
    std::int32_t queued = 0;     // images waiting in the queue
    bool running = false;
  };

  // The capture thread's name, as the system lists it.
  static constexpr const char* kThreadName = "SondrelCapture";
  // How long start() waits for the capture to begin.
  static constexpr std::chrono::milliseconds kStartWait{2000};

  explicit BulkCapture(ImageSource source);
  // Stops the capture and joins its thread (shutDown).
  ~BulkCapture();
  BulkCapture(const BulkCapture&) = delete;
  BulkCapture& operator=(const BulkCapture&) = delete;

  // Unless a capture runs: empties the queue, zeroes the counters and starts capturing `count`
  // images (0: none; negative: until stop()); returns once it runs, or after kStartWait.
  void start(std::int32_t count);
  // Asks the running capture to end after the image it may be taking.
  void stop();
  // Ends the running capture, joins its thread, and starts no capture from now on.
  void shutDown();
  bool running() const;
  Counters query();
  // Takes the oldest queued header: true; false when the queue is empty.
  bool read(ImageData& image);

 private:
  void capture(std::int32_t count);
  bool shouldEnd() const;
  void ended();

  ImageSource source_;

  std::mutex control_;  // one start() (and the final join) at a time

  mutable std::mutex state_;
  std::condition_variable stateChanged_;
  bool started_ = false;        // the capture has emptied the queue and runs
  bool stopRequested_ = false;  // stop() was called
  bool running_ = false;        // a capture thread is between start and end
  bool ended_ = true;           // the capture thread has left its loop
  bool shuttingDown_ = false;   // the object goes: no capture runs any more

  std::mutex queueLock_;
  std::deque<ImageData> queue_;
  Counters counters_;  // its running field is not used; see running_

  std::thread thread_;
};
