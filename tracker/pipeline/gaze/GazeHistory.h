// Gaze smoothing: each eye's recent screen points, their medians, the combined point of the eyes
// in use, the smoothed gaze point (the point the cursor follows) and the gaze ring of the last
// 1000 smoothed points with their frame times, which the dwell detector walks backwards.
//
// The smoothing factor N is the number of frames each median looks at, as the camera delivers
// them while the tracker keeps up: a busy machine that processes fewer frames would otherwise
// stretch the medians' reach in time with the load (65 frames are 0.7 s at 90 frames a second,
// 1.4 s at 45), and the cursor would follow a new look that much later. So a median takes only
// the points of the frames within N camera frame periods of the newest (at least three), each
// weighted by the time since the frame before it: the median of the gaze over that time; and the
// smoothed point goes halfway to the medians' point once for each camera period the frame
// stands for. While the tracker keeps up, that is the plain median of the newest N points and
// one halving a frame, as it always was. The camera's period is learnt from the gaps between
// the latest frames (a low tenth of them).
//
// Threads: written by the frame thread only; the click engine (same thread) and the receiving
// window (during the frame thread's synchronous hand-off) read it.
#pragma once

#include <SondrelAPI/CalibrationTypes.h>

#include <array>
#include <cstdint>

namespace vistrel {

struct GazeSample {
  double timeMs = 0.0;  // frame time
  LPoint point{};       // screen pixels
  // Set on the sample that the dwell detector overwrote to restart a dwell: a walk back through
  // the ring stops there, wherever the gaze is (no screen point can stand for "outside").
  bool restartMarker = false;
};

// 1000 samples, newest at newest(); starts zeroed with newest() = 0.
class GazeRing {
 public:
  static constexpr int kSize = 1000;

  void Append(LPoint point, double timeMs);
  int newest() const { return newest_; }
  // The index before i, wrapping 0 to kSize - 1.
  static int Before(int i) { return i == 0 ? kSize - 1 : i - 1; }
  GazeSample& at(int i) { return samples_[static_cast<std::size_t>(i)]; }
  const GazeSample& at(int i) const { return samples_[static_cast<std::size_t>(i)]; }

 private:
  std::array<GazeSample, kSize> samples_{};
  int newest_ = 0;
};

// What one smoothing step reads: the found flags and gaze points of the two eyes (side 0 is the
// left eye), the options and the frame time.
struct GazeInput {
  bool leftFound = false;
  bool rightFound = false;
  LPoint left{};
  LPoint right{};
  std::int32_t eyesToProcess = 2;    // 0 left, 1 right, 2 and 3 both
  std::int32_t smoothingFactor = 1;  // N, the number of points each median looks at
  double frameTimeMs = 0.0;
};

class GazeHistory {
 public:
  // Points each eye's history keeps. A smoothing factor above it is taken as kCapacity (the
  // settings allow up to 200); one below 1 as 1.
  static constexpr int kCapacity = 100;
  // The gaps between frames the camera's period is learnt from, and the fewest points a median
  // takes however long ago they were filmed.
  static constexpr int kGapMemory = 128;
  static constexpr int kMinMedianPoints = 3;
  // The most camera periods one frame's smoothing step stands for.
  static constexpr int kMaxHalvings = 8;

  // One frame whose eyes are followed: shifts both histories, adds the eyes' points (an eye
  // that is not found takes the other eye's point), takes the medians of the newest N points
  // of each history (the upper one for even N), combines them by the eyes in use, smooths and
  // appends the smoothed point to the ring.
  void Update(const GazeInput& in);

  // A frame of the outside device library, whose gaze point the device has smoothed itself: it
  // becomes the combined and the current gaze point as it is (the current one becomes the
  // previous) and, with toRing, is appended to the ring; the histories are not touched.
  void UpdateFromDevice(LPoint devicePoint, double frameTimeMs, bool toRing);

  // Holds the cursor during a blink: the current gaze point becomes the previous one.
  void HoldPreviousPoint() { smoothed_ = previousSmoothed_; }

  // The camera's frame period learnt so far (0 while no gap between frames was seen).
  double framePeriodMs() const;

  LPoint leftMedian() const { return leftMedian_; }
  LPoint rightMedian() const { return rightMedian_; }
  // The combined point before smoothing (frame result record offset 168).
  LPoint combined() const { return combined_; }
  // The current gaze point and the one of the previous update.
  LPoint gazePoint() const { return smoothed_; }
  LPoint previousGazePoint() const { return previousSmoothed_; }
  GazeRing& ring() { return ring_; }
  const GazeRing& ring() const { return ring_; }

 private:
  void Smooth(LPoint combined, int n, double frameTimeMs);
  void LearnFrameGap(double frameTimeMs);
  // Weighs the newest n history entries (ending at n - 1) for the medians; how many they take.
  int WeighRecent(int n);

  std::array<LPoint, kCapacity> left_{};
  std::array<LPoint, kCapacity> right_{};
  std::array<double, kCapacity> times_{};    // the frame time of each entry
  std::array<double, kCapacity> weights_{};  // each entry's weight in the medians
  std::array<double, kGapMemory> gaps_{};    // the latest gaps between frames, ms (0: none yet)
  int nextGap_ = 0;
  double lastFrameTimeMs_ = 0.0;
  bool anyFrame_ = false;
  LPoint leftMedian_{};
  LPoint rightMedian_{};
  LPoint combined_{};
  LPoint smoothed_{};
  LPoint previousSmoothed_{};
  GazeRing ring_;
};

}  // namespace vistrel
