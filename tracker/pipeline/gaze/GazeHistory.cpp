// Gaze smoothing and the gaze ring (see GazeHistory.h).
#include "GazeHistory.h"

#include <algorithm>
#include <cmath>

#include "OptionCodes.h"

namespace vistrel {
namespace {

int EffectiveFactor(std::int32_t n) {
  return std::clamp<std::int32_t>(n, 1, GazeHistory::kCapacity);
}

// The weighted median of the `count` entries ending at n - 1: the first value, in ascending
// order, whose weight with those below it exceeds half of all. With equal weights that is the
// middle value, the upper one for an even count (element count / 2 once sorted).
template <typename Field>
std::int32_t Median(const std::array<LPoint, GazeHistory::kCapacity>& history,
                    const std::array<double, GazeHistory::kCapacity>& weights, int n, int count,
                    Field field) {
  std::array<std::pair<std::int32_t, double>, GazeHistory::kCapacity> values{};
  double total = 0.0;
  for (int i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(n - count + i);
    values[static_cast<std::size_t>(i)] = {field(history[at]), weights[at]};
    total += weights[at];
  }
  std::sort(values.begin(), values.begin() + count,
            [](const auto& a, const auto& b) { return a.first < b.first; });
  double below = 0.0;
  for (int i = 0; i < count; ++i) {
    below += values[static_cast<std::size_t>(i)].second;
    if (below > total / 2.0) return values[static_cast<std::size_t>(i)].first;
  }
  return values[static_cast<std::size_t>(count - 1)].first;
}

LPoint MedianPoint(const std::array<LPoint, GazeHistory::kCapacity>& history,
                   const std::array<double, GazeHistory::kCapacity>& weights, int n, int count) {
  return {Median(history, weights, n, count, [](const LPoint& p) { return p.x; }),
          Median(history, weights, n, count, [](const LPoint& p) { return p.y; })};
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
    times_[static_cast<std::size_t>(i)] = times_[static_cast<std::size_t>(i + 1)];
  }
  const auto newest = static_cast<std::size_t>(n - 1);
  times_[newest] = in.frameTimeMs;
  LearnFrameGap(in.frameTimeMs);
  if (in.leftFound && in.rightFound) {
    left_[newest] = in.left;
    right_[newest] = in.right;
  } else if (in.leftFound) {
    left_[newest] = right_[newest] = in.left;
  } else if (in.rightFound) {
    left_[newest] = right_[newest] = in.right;
  }

  const int count = WeighRecent(n);
  leftMedian_ = MedianPoint(left_, weights_, n, count);
  rightMedian_ = MedianPoint(right_, weights_, n, count);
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

void GazeHistory::LearnFrameGap(double frameTimeMs) {
  if (anyFrame_) {
    const double gap = frameTimeMs - lastFrameTimeMs_;
    if (gap > 0.0 && std::isfinite(gap)) {
      gaps_[static_cast<std::size_t>(nextGap_)] = gap;
      nextGap_ = (nextGap_ + 1) % kGapMemory;
    }
  }
  lastFrameTimeMs_ = frameTimeMs;
  anyFrame_ = true;
}

double GazeHistory::framePeriodMs() const {
  // A low tenth of the gaps: the camera's pace whenever the tracker kept up, not one gap of a
  // frame handed over at once after a late one.
  std::array<double, kGapMemory> known{};
  int count = 0;
  for (const double gap : gaps_) {
    if (gap > 0.0) known[static_cast<std::size_t>(count++)] = gap;
  }
  if (count == 0) return 0.0;
  const auto low = known.begin() + count / 10;
  std::nth_element(known.begin(), low, known.begin() + count);
  return *low;
}

int GazeHistory::WeighRecent(int n) {
  const double periodMs = framePeriodMs();
  const auto equally = [&](int count) {
    std::fill(weights_.begin(), weights_.begin() + n, 1.0);
    return count;
  };
  if (periodMs <= 0.0) return equally(n);
  // The entries of the frames within n periods of the newest: n of them while the tracker keeps
  // up with the camera.
  const double newestMs = times_[static_cast<std::size_t>(n - 1)];
  const double reachMs = n * periodMs;
  int count = 1;
  while (count < n && newestMs - times_[static_cast<std::size_t>(n - 1 - count)] < reachMs) ++count;
  if (count < std::min(n, kMinMedianPoints)) return equally(std::min(n, kMinMedianPoints));
  // Each point stands for the time since the frame before it (a period for the oldest one),
  // within the reach, and never for half of it: one frame after a stall decides nothing alone.
  const double startMs = newestMs - reachMs;
  for (int i = n - count; i < n; ++i) {
    const double timeMs = times_[static_cast<std::size_t>(i)];
    const double sinceMs =
        i > 0 ? timeMs - std::max(times_[static_cast<std::size_t>(i - 1)], startMs) : periodMs;
    weights_[static_cast<std::size_t>(i)] = std::clamp(sinceMs, 0.0, reachMs / 2.0);
  }
  return count;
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
  if (n <= 1) {
    smoothed_ = combined;
  } else {
    // Halfway to the combined point for each camera period the frame stands for: once while the
    // tracker keeps up, as often as the frames it lost on a busy machine.
    const double periodMs = framePeriodMs();
    const double sinceMs = times_[static_cast<std::size_t>(n - 2)];
    int halvings = 1;
    if (periodMs > 0.0 && frameTimeMs > sinceMs) {
      halvings = std::clamp(static_cast<int>(std::lround((frameTimeMs - sinceMs) / periodMs)), 1,
                            kMaxHalvings);
    }
    for (int i = 0; i < halvings; ++i) {
      smoothed_ = {(smoothed_.x + combined.x) / 2, (smoothed_.y + combined.y) / 2};
    }
  }
  ring_.Append(smoothed_, frameTimeMs);
}

}  // namespace vistrel
