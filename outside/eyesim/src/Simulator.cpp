// Combines the scenario, the control channel's overrides and the renderers of one camera.
#include "eyesim/Simulator.h"

#include <algorithm>
#include <cmath>

namespace eyesim {

namespace {

// A screen stated in the scenario wins; only without one is the X display queried.
Screen screenFor(const Scenario& scenario) {
  return scenario.screen ? *scenario.screen : detectScreen();
}

}  // namespace

// `player_` reads `rig_.screen`, so `rig_` must come before `player_` in the class's member order,
// or the player is built from an unconstructed rig.
Simulator::Simulator(const Scenario& scenario, const CameraModel& camera, bool useControlChannel)
    : camera_(camera),
      scenario_(scenario),
      rig_(makeRig(camera, screenFor(scenario), scenario.look.lightSeparationMm)),
      player_(scenario, rig_.screen) {
  // Without a channel, `userState` returns the scenario's state unchanged.
  if (useControlChannel) control_ = ControlChannel::open();
}

Simulator::~Simulator() = default;

// The scenario state is taken at `scenarioMs`; every override is timed in `clockMs`, the
// wall-clock frame time that the other process's commands use.
UserState Simulator::userState(double scenarioMs, double clockMs) {
  UserState user = player_.stateAt(scenarioMs);
  if (control_ == nullptr) return user;
  control_->countFrameFilmed();
  const ControlCommand c = control_->read();

  // Commands come from another process: take only finite values in a sane range.
  const auto sane = [](double v, double limit) { return std::isfinite(v) && std::abs(v) <= limit; };
  if (c.lookAtPoint && sane(c.gazePix.x, 1e5) && sane(c.gazePix.y, 1e5)) {
    // A saccade restarts only when looking at a point has just begun or the command's generation
    // changed; the same generation keeps moving from the same start and start time.
    if (!lastLookAt_ || c.lookGeneration != lastGeneration_) {
      // A new point: a saccade from wherever the eyes were.
      saccadeFrom_ = haveGaze_ ? lastGaze_ : user.gazePix;
      saccadeStartMs_ = clockMs;
    }
    const Screen& screen = rig_.screen;
    const double dxMm = (c.gazePix.x - saccadeFrom_.x) * screen.mmPerPixX();
    const double dyMm = (c.gazePix.y - saccadeFrom_.y) * screen.mmPerPixY();
    // The angle the move subtends at an assumed 600 mm viewing distance. On a 1280 x 1024 px, 285
    // x 215 mm screen, (100,100) to (900,700) is 178 by 126 mm, 218 mm in all, atan(218/600) = 20
    // degrees.
    const double amplitudeDeg = radToDeg(std::atan(std::hypot(dxMm, dyMm) / 600.0));
    // `s` is elapsed time as a fraction of the saccade's duration; the scenario's jitter is added
    // on top.
    const double s = minimumJerk((clockMs - saccadeStartMs_) / saccadeDurationMs(amplitudeDeg));
    const Point2 jitter = player_.jitterAt(scenarioMs);
    user.gazePix = {saccadeFrom_.x + (c.gazePix.x - saccadeFrom_.x) * s + jitter.x,
                    saccadeFrom_.y + (c.gazePix.y - saccadeFrom_.y) * s + jitter.y};
  }
  // An invalid command counts as not looking at a point, so the next valid one starts a fresh
  // saccade.
  lastLookAt_ = c.lookAtPoint && sane(c.gazePix.x, 1e5) && sane(c.gazePix.y, 1e5);
  lastGeneration_ = c.lookGeneration;

  // The closure window needs finite ends and a positive length. Taking the larger closure keeps a
  // scenario blink visible during a commanded one.
  if (sane(c.closeFromMs, 1e15) && sane(c.closeUntilMs, 1e15) && c.closeUntilMs > c.closeFromMs) {
    const double closure = blinkClosure(clockMs - c.closeFromMs, c.closeUntilMs - c.closeFromMs);
    for (double& lid : user.lidClosure) lid = std::max(lid, closure);
  }
  // The head is held only within plus or minus 1000 mm sideways and -400 to 1000 mm in depth; a
  // held offset replaces the scenario's wholesale.
  if (c.holdHead && sane(c.headOffsetMm.x, 1000.0) && sane(c.headOffsetMm.y, 1000.0) &&
      std::isfinite(c.headOffsetMm.z) && c.headOffsetMm.z >= -400.0 && c.headOffsetMm.z <= 1000.0) {
    user.headOffsetMm = c.headOffsetMm;
  }
  // Recorded even without an override, so the first commanded saccade starts where the scenario
  // had the eyes.
  lastGaze_ = user.gazePix;
  haveGaze_ = true;
  return user;
}

const Renderer& Simulator::renderer(int decimation) {
  // Renderers are built lazily and kept per decimation, below 1 treated as 1; each is owned by the
  // simulator, so the returned reference lasts as long as it does.
  decimation = std::max(decimation, 1);
  std::unique_ptr<Renderer>& r = renderers_[decimation];
  if (r == nullptr) {
    r = std::make_unique<Renderer>(camera_, rig_, scenario_.look, scenario_.seed, decimation);
  }
  return *r;
}

FrameTruth Simulator::render(double scenarioMs, double clockMs, std::uint64_t frameIndex,
                             int decimation, PixelRect window, double gain, std::uint8_t* dst,
                             std::ptrdiff_t strideBytes) {
  const UserState user = userState(scenarioMs, clockMs);
  FrameTruth t = renderer(decimation).render(user, frameIndex, window, gain, dst, strideBytes);
  // The truth is stamped with scenario time, not wall-clock time.
  t.timeMs = scenarioMs;
  return t;
}

}  // namespace eyesim
