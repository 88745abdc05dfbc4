// One simulated camera's sensor filming the simulated user in real time: frames come at the
// camera's frame period on the platform clock, a grab waits for the next one (or times out),
// and a consumer that falls behind finds the frame numbers skipped, as with a free-running
// camera. The camera SDK stand-ins build their devices on it.
//
// Threads: one thread at a time per object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "eyesim/CameraCatalog.h"
#include "eyesim/FrameTruth.h"
#include "eyesim/Simulator.h"

namespace eyesim {

class SimulatedSensor {
 public:
  // Builds the sensor for `camera` with the scenario EYESIM_SCENARIO names and the control
  // channel. Returns nullptr and a message (naming the scenario line) when the scenario is
  // faulty; the default scenario is never used in its place.
  static std::unique_ptr<SimulatedSensor> open(const SimulatedCamera& camera, std::string* error);
  SimulatedSensor(const SimulatedCamera& camera, const Scenario& scenario);

  const SimulatedCamera& camera() const { return camera_; }
  Simulator& simulator() { return simulator_; }

  // The time between frames from now on (at least 1 ms).
  void setFramePeriodMs(double periodMs);
  double framePeriodMs() const { return periodMs_; }
  // Restarts the frame sequence: the next frame comes one period from now.
  void restart();

  struct Frame {
    std::uint64_t number = 0;  // Counts every frame the sensor made, taken or not.
    double clockMs = 0.0;      // platform::nowMs() of the frame.
    double sinceOpenMs = 0.0;  // Since the sensor was opened (the scenario's time).
    FrameTruth truth;
  };

  // Waits for the next frame (at most timeoutMs; false on time-out, nothing rendered), then
  // renders `window` at `decimation` and `gain` into dst (see Renderer::render).
  bool grab(double timeoutMs, int decimation, PixelRect window, double gain, std::uint8_t* dst,
            std::ptrdiff_t strideBytes, Frame* frame);

  double openedAtMs() const { return openedAtMs_; }

 private:
  SimulatedCamera camera_;
  Simulator simulator_;
  double openedAtMs_ = 0.0;
  double periodMs_ = 33.3;
  double nextFrameMs_ = 0.0;
  std::uint64_t nextNumber_ = 0;
};

}  // namespace eyesim
