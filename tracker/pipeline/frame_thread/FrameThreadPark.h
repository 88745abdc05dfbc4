// Holds the frame thread parked for a scope, so that user-interface code can read what the
// frame thread writes (the camera layer, the image processor). It parks a running thread and
// resumes it at the end; a thread that is already parked (a caller further up holds it parked)
// is left parked at the end, so a read that parks for itself is safe inside such a caller.
//
// Threads: the user-interface thread, the only one that parks and resumes the frame thread.
#pragma once

#include "FrameThread.h"

namespace vistrel {

class FrameThreadPark {
 public:
  // A null thread (none was started) is nothing to park.
  explicit FrameThreadPark(FrameThread* thread)
      : thread_(thread != nullptr && !thread->parkRequested() ? thread : nullptr) {
    if (thread_ != nullptr) thread_->Park();
  }
  ~FrameThreadPark() {
    if (thread_ != nullptr) thread_->Resume();
  }
  FrameThreadPark(const FrameThreadPark&) = delete;
  FrameThreadPark& operator=(const FrameThreadPark&) = delete;

 private:
  FrameThread* thread_;  // the thread this parked, or null
};

}  // namespace vistrel
