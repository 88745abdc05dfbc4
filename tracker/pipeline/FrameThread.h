// The frame thread: the tracker's one worker thread, which grabs the camera's frames between
// the park, stop and release points of its four events. This is the least loop that keeps the
// camera running (park, grab while capture is on, pace, leave); the option pull, the image
// processing, the click engine and the hand-over of each frame to the top window join it
// later.
//
// Threads: Start, Stop and the destructor are called from the user-interface thread.
#pragma once

#include <thread>

#include "app/LiveOptions.h"
#include "pipeline/CVideoCap.h"
#include "pipeline/FrameThreadEvents.h"

namespace vistrel {

class FrameThread {
 public:
  FrameThread(FrameThreadEvents& events, CVideoCap& camera, const LiveOptions& options)
      : events_(events), camera_(camera), options_(options) {}
  FrameThread(const FrameThread&) = delete;
  FrameThread& operator=(const FrameThread&) = delete;
  // Releases and joins a thread that still runs.
  ~FrameThread();

  // Starts the thread once. The idle event is reset first, so that it is signalled only while
  // the thread is parked or has left its loop.
  void Start();
  bool running() const { return thread_.joinable(); }

  // The orderly end: sets stop, waits until the thread is idle, stops the camera, sets release
  // and joins the thread.
  void Shutdown();

 private:
  void Run();

  FrameThreadEvents& events_;
  CVideoCap& camera_;
  const LiveOptions& options_;
  std::thread thread_;
};

}  // namespace vistrel
