// Gaze smoothing and the gaze ring (see GazeHistory.h).
#include "GazeHistory.h"

#include <algorithm>

#include "OptionCodes.h"

namespace vistrel {
namespace {

int EffectiveFactor(std::int32_t n) {
  return std::clamp<std::int32_t>(n, 1, GazeHistory::kCapacity);
}

// The median of the newest n entries (the upper one for even n): element n / 2 once sorted.
template <typename Field>
std::int32_t Median(const std::array<LPoint, GazeHistory::kCapacity>& history, int n, Field field) {
  std::array<std::int32_t, GazeHistory::kCapacity> values{};
  for (int i = 0; i < n; ++i)
    values[static_cast<std::size_t>(i)] = field(history[static_cast<std::size_t>(i)]);
  auto middle = values.begin() + n / 2;
  std::nth_element(values.begin(), middle, values.begin() + n);
  return *middle;
}

LPoint MedianPoint(const std::array<LPoint, GazeHistory::kCapacity>& history, int n) {
  return {Median(history, n, [](const LPoint& p) { return p.x; }),
          Median(history, n, [](const LPoint& p) { return p.y; })};
}

}  // namespace

void GazeRing::Append(LPoint point, double timeMs) {
  newest_ = (newest_ + 1) % kSize;
  samples_[static_cast<std::size_t>(newest_)] = {timeMs, point, false};
}

void GazeHistory::Update(const GazeInput& in) {
  const int n = EffectiveFactor(in.smoothingFactor);
  // The newest point sits at index n - 1; everything from n on is left as it is.
  for (int i = 0; i < std::min(n, kCapacity - 1); ++i) {
    left_[static_cast<std::size_t>(i)] = left_[static_cast<std::size_t>(i + 1)];
    right_[static_cast<std::size_t>(i)] = right_[static_cast<std::size_t>(i + 1)];
  }
  const auto newest = static_cast<std::size_t>(n - 1);
  if (in.leftFound && in.rightFound) {
    left_[newest] = in.left;
    right_[newest] = in.right;
  } else if (in.leftFound) {
    left_[newest] = right_[newest] = in.left;
  } else if (in.rightFound) {
    left_[newest] = right_[newest] = in.right;
  }

  leftMedian_ = MedianPoint(left_, n);
  rightMedian_ = MedianPoint(right_, n);
  LPoint combined{};
  switch (in.eyesToProcess) {
    case kEitherEye:
    case kBothEyes:
      combined = {(leftMedian_.x + rightMedian_.x) / 2, (leftMedian_.y + rightMedian_.y) / 2};
      break;
    case kLeftEyeOnly:
      combined = leftMedian_;
      break;
    case kRightEyeOnly:
      combined = rightMedian_;
      break;
    default:
      break;
  }
  Smooth(combined, n, in.frameTimeMs);
}

void GazeHistory::UpdateFromDevice(LPoint devicePoint, double frameTimeMs, bool toRing) {
  combined_ = devicePoint;
  previousSmoothed_ = smoothed_;
  smoothed_ = devicePoint;
  if (toRing) ring_.Append(smoothed_, frameTimeMs);
}

void GazeHistory::Smooth(LPoint combined, int n, double frameTimeMs) {
  combined_ = combined;
  previousSmoothed_ = smoothed_;
  smoothed_ =
      n > 1 ? LPoint{(previousSmoothed_.x + combined.x) / 2, (previousSmoothed_.y + combined.y) / 2}
            : combined;
  ring_.Append(smoothed_, frameTimeMs);
}

}  // namespace vistrel
