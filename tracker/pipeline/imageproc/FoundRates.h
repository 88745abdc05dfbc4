// How often each eye was found over the last two seconds: a ring of the last 500 frames' times
// and found flags, from which the image processor derives the left and right found rates that
// weigh the distance estimate and switch the camera's tracking window. It also counts found
// frames for the frame thread's statistics.
#pragma once

#include <array>
#include <cstdint>

namespace vistrel {

class FoundRateRings {
 public:
  static constexpr int kSize = 500;

  // Advances to the next slot and records the frame's time with both flags clear.
  void Advance(double frameTimeMs);
  // A channel found the left (right) eye in the current frame: sets the current slot's flag and
  // increments the counter.
  void MarkLeft();
  void MarkRight();
  // Marks every slot's left (or right) flag as found.
  void SetAllLeft();
  void SetAllRight();

  struct Rates {
    double left = 0.0;
    double right = 0.0;
  };
  // The share of found frames among the frames of the last `windowMs` before nowMs, the current
  // slot excluded. Frames are taken back to (not including) the newest slot at least windowMs
  // old or never written; when every earlier slot is younger (more than 500 frames in the
  // window), all 499 of them are used. No earlier frame: both 0.
  Rates Compute(double nowMs, double windowMs) const;

  // The counters of found frames; the frame thread reads and clears them.
  std::int32_t leftFoundCount() const { return leftCount_; }
  std::int32_t rightFoundCount() const { return rightCount_; }
  void ClearCounters() { leftCount_ = rightCount_ = 0; }
  // The device path counts found eyes without recording frames.
  void MarkLeftCount() { ++leftCount_; }
  void MarkRightCount() { ++rightCount_; }

 private:
  // The slots back from the current one (excluded) that Compute takes at nowMs.
  int RecentSlots(double nowMs, double windowMs) const;

  // Found flags are 0 or 1, one byte a slot: the rings are read every frame, after the camera's
  // frame copy has pushed them out of the cache, so the fewer lines they take, the better.
  std::array<double, kSize> timesMs_{};
  std::array<std::uint8_t, kSize> left_{};
  std::array<std::uint8_t, kSize> right_{};
  int position_ = 0;
  int written_ = 0;  // slots written so far (at most kSize)
  // How many slots back to and including the current one hold times (none NaN) that never
  // fall from an older slot to a newer one; at most kSize.
  int orderedSlots_ = 0;
  std::int32_t leftCount_ = 0;
  std::int32_t rightCount_ = 0;
};

}  // namespace vistrel
