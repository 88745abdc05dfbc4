// The events waiting for Hakmar_Get_Event_Data: filled by the library's threads and by callers'
// threads (a key click reported from the X input thread, a dwell from the gaze thread), emptied
// by the front end's hook thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "hakmar/HakmarVocabulary.h"

namespace hakmar {

// Thread-safe.
class EventQueue {
 public:
  static constexpr std::size_t kCapacity = 4096;

  // Appends the event. A plain move (kind 0, no action) replaces a plain move of the same source
  // that is still the newest waiting event, so a slow reader gets the latest position instead of
  // a backlog. Beyond kCapacity the oldest event is dropped.
  void push(const HakmarEventRecord& record);

  // Takes the oldest event, waiting up to timeout for one; false when none came.
  bool pop(HakmarEventRecord& record, std::chrono::milliseconds timeout);

  void clear();
  std::size_t size();

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<HakmarEventRecord> events_;
};

}  // namespace hakmar
