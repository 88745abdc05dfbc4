// The frame thread's loop.
#include "pipeline/FrameThread.h"

#include <chrono>

#include "pipeline/Clock.h"

namespace vistrel {

// Stop ends the loop; release lets the thread return past its final wait, so join can finish.
FrameThread::~FrameThread() {
  if (!thread_.joinable()) return;
  events_.Set(FrameThreadEvents::kStop);
  events_.Set(FrameThreadEvents::kRelease);
  thread_.join();
}

void FrameThread::Start() {
  if (thread_.joinable()) return;
  // Without this reset the constructor's signalled idle could let Shutdown's wait return before
  // the thread parks.
  events_.Reset(FrameThreadEvents::kIdle);
  thread_ = std::thread([this] { Run(); });
}

void FrameThread::Shutdown() {
  events_.Set(FrameThreadEvents::kStop);
  if (thread_.joinable()) events_.Wait(FrameThreadEvents::kIdle);
  // The camera stops only once the thread is idle, so no grab is under way.
  camera_.StopCamera(camera_.currentIndex());
  events_.Set(FrameThreadEvents::kRelease);
  if (thread_.joinable()) thread_.join();
}

void FrameThread::Run() {
  // 2 ms: a pass whose grab took 0.5 ms sleeps 1.5 ms; one over 2 ms does not sleep.
  constexpr double kPeriodMs = 1000.0 / 500.0;
  double lastPacingMs = GetTimeMs(false);
  while (!events_.IsSet(FrameThreadEvents::kStop)) {
    if (!events_.IsSet(FrameThreadEvents::kRun)) {
      events_.SignalAndWait(FrameThreadEvents::kIdle, FrameThreadEvents::kRun);
      events_.Reset(FrameThreadEvents::kIdle);
    }
    if (!events_.IsSet(FrameThreadEvents::kRelease) &&
        options_.processing.Processing_EnableCapture) {
      camera_.GetNewImage();
    }
    const double elapsedMs = GetTimeMs(false) - lastPacingMs;
    if (kPeriodMs > elapsedMs) {
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(kPeriodMs - elapsedMs));
    }
    lastPacingMs = GetTimeMs(false);
  }
  events_.Set(FrameThreadEvents::kIdle);
  events_.Wait(FrameThreadEvents::kRelease);
}

}  // namespace vistrel
