// What the tracker log's Frame and FPS columns show once the frame thread runs: the camera
// layer's frame counter and the tracker frame rate that the frame thread measured over its last
// statistics interval (loop passes a second).
//
// Threads: the source is called under the log's lock from any thread; it reads the thread's
// statistics under their own lock.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "FrameThread.h"
#include "Log.h"

namespace vistrel {

// A source for TrackerLog::SetFrameInfoSource. The thread must outlive the source's use: give the
// log another source before the thread goes.
inline std::function<LogFrameInfo()> FrameThreadLogInfo(std::function<std::int32_t()> frameCounter,
                                                        const FrameThread& thread) {
  return [frameCounter = std::move(frameCounter), &thread] {
    return LogFrameInfo{frameCounter(), thread.statistics().trackerFramesPerSecond};
  };
}

}  // namespace vistrel
