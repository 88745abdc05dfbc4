// The simulated user in front of one simulated camera: plays the scenario, lets the control
// channel override it, and renders frames with their truth. Each simulated camera (and each
// test) owns one.
//
// Threads: not thread-safe (the control channel's saccades keep state between frames); use one
// Simulator from one thread at a time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "eyesim/CameraModel.h"
#include "eyesim/ControlChannel.h"
#include "eyesim/FrameTruth.h"
#include "eyesim/Renderer.h"
#include "eyesim/Rig.h"
#include "eyesim/Scenario.h"
#include "eyesim/ScenarioPlayer.h"

namespace eyesim {

class Simulator {
 public:
  // Uses the scenario's screen, or detectScreen() when it names none. With useControlChannel
  // the run's control section is opened (a failure to open it only loses the overrides).
  Simulator(const Scenario& scenario, const CameraModel& camera, bool useControlChannel);
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // The user's state at scenario time scenarioMs; clockMs (platform::nowMs) times the control
  // channel's commands.
  UserState userState(double scenarioMs, double clockMs);

  // Renders a frame (see Renderer::render) of the user at that time; the truth carries
  // scenarioMs as its time.
  FrameTruth render(double scenarioMs, double clockMs, std::uint64_t frameIndex, int decimation,
                    PixelRect window, double gain, std::uint8_t* dst, std::ptrdiff_t strideBytes);

  // The renderer for a decimation, built on first use.
  const Renderer& renderer(int decimation);

  const CameraModel& camera() const { return camera_; }
  const Rig& rig() const { return rig_; }
  const ScenarioPlayer& player() const { return player_; }

 private:
  CameraModel camera_;
  Scenario scenario_;
  Rig rig_;
  ScenarioPlayer player_;
  std::unique_ptr<ControlChannel> control_;
  std::map<int, std::unique_ptr<Renderer>> renderers_;
  // Control-channel saccades.
  std::uint32_t lastGeneration_ = 0;
  bool lastLookAt_ = false;
  Point2 lastGaze_;
  Point2 saccadeFrom_;
  double saccadeStartMs_ = 0.0;
  bool haveGaze_ = false;
};

}  // namespace eyesim
