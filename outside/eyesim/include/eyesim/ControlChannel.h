// The control channel: a small named shared section through which a test, a demo or a driver
// process tells the simulated user what to do right now (look at a screen point, close the
// eyes for a while, hold the head somewhere), so that a calibration screen can be followed.
// Every simulated camera reads it each frame; while it holds nothing, the scenario rules.
//
// The section is named "eyesim_control" with the run's MORVANE_IPC_PREFIX, so runs side by side
// never share it; it lives while any process has it open and starts zeroed (follow the
// scenario). Times are the platform clock's milliseconds (platform::nowMs), the same in every
// process.
//
// Threads and processes: any number of readers; writers may be several (a write waits while
// another is in progress). A ControlChannel object itself may be used from one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "eyesim/Geometry.h"

namespace eyesim {

// The layout of the shared section (read by other processes: fixed offsets).
struct ControlBlock {
  std::uint32_t sequence;  // Odd while a writer is changing the block.
  std::uint32_t lookMode;  // 0 follow the scenario, 1 look at (lookXPix, lookYPix).
  double lookXPix;
  double lookYPix;
  double closeFromMs;  // The eyes are closed from closeFromMs to closeUntilMs.
  double closeUntilMs;
  std::uint32_t headMode;        // 0 the scenario's head, 1 hold it at headOffsetMm.
  std::uint32_t lookGeneration;  // Counts changes of the look point.
  double headOffsetMm[3];
  // Counts the frames the cameras filmed of the simulated user (wraps); outside the sequence
  // lock: each camera adds one per frame.
  std::uint32_t framesFilmed;
  std::uint32_t reserved;
};
static_assert(sizeof(ControlBlock) == 80);
static_assert(offsetof(ControlBlock, lookMode) == 4);
static_assert(offsetof(ControlBlock, lookXPix) == 8);
static_assert(offsetof(ControlBlock, lookYPix) == 16);
static_assert(offsetof(ControlBlock, closeFromMs) == 24);
static_assert(offsetof(ControlBlock, closeUntilMs) == 32);
static_assert(offsetof(ControlBlock, headMode) == 40);
static_assert(offsetof(ControlBlock, lookGeneration) == 44);
static_assert(offsetof(ControlBlock, headOffsetMm) == 48);
static_assert(offsetof(ControlBlock, framesFilmed) == 72);

// A consistent copy of the block.
struct ControlCommand {
  bool lookAtPoint = false;
  Point2 gazePix;
  std::uint32_t lookGeneration = 0;
  double closeFromMs = 0.0;
  double closeUntilMs = 0.0;
  bool holdHead = false;
  Vec3 headOffsetMm;
};

class ControlChannel {
 public:
  // Opens (or creates) the run's control section; nullptr when the system refuses.
  static std::unique_ptr<ControlChannel> open();
  ~ControlChannel();
  ControlChannel(const ControlChannel&) = delete;
  ControlChannel& operator=(const ControlChannel&) = delete;

  // A consistent snapshot (retries while a writer is busy).
  ControlCommand read() const;

  // Look at a screen point until told otherwise; each call starts a saccade to the point.
  void lookAt(double xPix, double yPix);
  // Go back to the scenario's gaze path.
  void followScenario();
  // Close both eyes now for durationMs (lids close and reopen like a blink of that length);
  // 0 cancels a closure in progress.
  void closeEyes(double durationMs);
  // Hold the head at an offset from its set-up position, or give it back to the scenario.
  // Readers ignore values a scenario could not hold (x, y beyond +-1000 mm, z outside
  // -400..1000 mm; gaze points beyond +-100000 pixels; anything that is not a number).
  void holdHead(Vec3 offsetMm);
  void releaseHead();

  // A camera filmed one frame of the simulated user (every camera that reads the channel says so
  // once a frame).
  void countFrameFilmed();
  // The frames filmed so far, wrapping: a driver compares two readings to learn whether the
  // tracker has been filming in between (a tracker that is not running films nothing).
  std::uint32_t framesFilmed() const;

 private:
  class Section;
  explicit ControlChannel(std::unique_ptr<Section> section);
  template <typename Change>
  void write(Change change);

  std::unique_ptr<Section> section_;
  ControlBlock* block_ = nullptr;
};

// Name of the control section (before the run's prefix).
inline constexpr const char* kControlSectionName = "eyesim_control";

}  // namespace eyesim
