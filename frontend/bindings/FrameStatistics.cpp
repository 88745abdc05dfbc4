// The statistics line of the frame loop.
#include "FrameStatistics.h"

#include <algorithm>

namespace ravix {

// Consumes the samples: a returned line clears them, and fewer than two are kept for the next
// call.
std::optional<StatisticsLine> takeStatistics(std::vector<StatisticsSample>& samples) {
  // Keep only the samples since the last time the frame numbers started again.
  for (std::size_t i = samples.size(); i-- > 1;) {
    if (samples[i].frameNumber <= samples[i - 1].frameNumber) {
      samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  const int n = static_cast<int>(samples.size());
  if (n < 2) return std::nullopt;

  StatisticsLine line;
  int left = 0;
  int right = 0;
  for (const StatisticsSample& sample : samples) {
    line.distanceCm += sample.distanceCm;
    line.focus += sample.focus;
    left += sample.leftFound ? 1 : 0;
    right += sample.rightFound ? 1 : 0;
  }
  const StatisticsSample& first = samples.front();
  const StatisticsSample& last = samples.back();
  line.distanceCm /= n;
  line.focus /= n;
  line.leftEyePercent = 100.0 * left / n;
  line.rightEyePercent = 100.0 * right / n;
  const double spanMs = last.timestampMs - first.timestampMs;
  const int frameSpan = last.frameNumber - first.frameNumber;
  // Counts the frames spanned, not the samples. Example: frames 10 to 39 over 1000 ms give 30 fps.
  line.fps = spanMs > 0 ? (frameSpan + 1) / spanMs * 1000.0 : 0.0;
  // Capped at 100. Example: 10 samples over a frame span of 38 give 100 × 20 / 40 = 50.
  line.softwarePercent = std::min(100.0, 100.0 * 2 * n / (frameSpan + 2));
  line.sampleCount = n;
  line.frameSpan = frameSpan;
  samples.clear();
  return line;
}

}  // namespace ravix
