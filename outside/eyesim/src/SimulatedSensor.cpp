// Real-time frame pacing for the simulated cameras.
#include "eyesim/SimulatedSensor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/Clock.h"

namespace eyesim {

namespace {

// Converts to whole microseconds, rounding to nearest; zero or negative durations return at once,
// so a frame already due or a zero timeout never blocks.
void sleepMs(double ms) {
  if (ms > 0.0) std::this_thread::sleep_for(std::chrono::microseconds(std::llround(ms * 1000.0)));
}

}  // namespace

// Reads the scenario from the environment on each open; on failure the error text goes to `error`
// only when that pointer is given, and the caller gets null.
std::unique_ptr<SimulatedSensor> SimulatedSensor::open(const SimulatedCamera& camera,
                                                       std::string* error) {
  const ScenarioResult scenario = scenarioFromEnvironment();
  if (!scenario.ok()) {
    if (error != nullptr) *error = scenario.error;
    return nullptr;
  }
  return std::make_unique<SimulatedSensor>(camera, *scenario.scenario);
}

SimulatedSensor::SimulatedSensor(const SimulatedCamera& camera, const Scenario& scenario)
    : camera_(camera), simulator_(scenario, camera.model, true) {
  openedAtMs_ = platform::nowMs();
  // A frame rate below 1 counts as 1, so the period is at most 1000 ms; 7.5 fps gives 133.33 ms.
  // The first frame falls due one period after opening, not at once.
  periodMs_ = 1000.0 / std::max(camera.fullFrameRate, 1.0);
  nextFrameMs_ = openedAtMs_ + periodMs_;
}

void SimulatedSensor::setFramePeriodMs(double periodMs) {
  const double old = periodMs_;
  // Periods under 1 ms are raised to 1 ms. `nextFrameMs_` was the last frame's time plus the old
  // period, so adding the difference makes it the last frame's time plus the new one: old 100, new
  // 40, a due time of 1100 becomes 1040.
  periodMs_ = std::max(periodMs, 1.0);
  // The frame under way finishes at the new pace.
  nextFrameMs_ += periodMs_ - old;
}

// Schedules from now, so a grab after a long pause does not count the pause as skipped frames.
void SimulatedSensor::restart() { nextFrameMs_ = platform::nowMs() + periodMs_; }

bool SimulatedSensor::grab(double timeoutMs, int decimation, PixelRect window, double gain,
                           std::uint8_t* dst, std::ptrdiff_t strideBytes, Frame* frame) {
  double now = platform::nowMs();
  // When the next frame is not due within the timeout, the whole timeout is slept and no state
  // changes, so the next call still aims at the same frame.
  if (nextFrameMs_ - now > timeoutMs) {
    sleepMs(timeoutMs);
    return false;
  }
  sleepMs(nextFrameMs_ - now);
  now = platform::nowMs();
  // A consumer that fell behind gets the newest frame; the ones in between are lost.
  const double late = now - nextFrameMs_;
  // Worked case: period 100, due at 1000, woken at 1250: late 250, skipped 2, the frame is stamped
  // 1200, numbered two past the expected number, and the next falls due at 1300. Waking less than
  // a full period late skips nothing.
  const auto skipped = late > periodMs_ ? static_cast<std::uint64_t>(late / periodMs_) : 0u;
  const double frameMs = nextFrameMs_ + static_cast<double>(skipped) * periodMs_;
  const std::uint64_t number = nextNumber_ + skipped;
  nextNumber_ = number + 1;
  nextFrameMs_ = frameMs + periodMs_;

  Frame f;
  f.number = number;
  f.clockMs = frameMs;
  // The renderer gets two clocks: time since opening drives the scenario, and the stamped frame
  // time is what the control channel's commands are measured against.
  f.sinceOpenMs = frameMs - openedAtMs_;
  f.truth =
      simulator_.render(f.sinceOpenMs, frameMs, number, decimation, window, gain, dst, strideBytes);
  if (frame != nullptr) *frame = f;
  return true;
}

}  // namespace eyesim
