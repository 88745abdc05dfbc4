// The device's statistics line (distance, focus, share of frames the software saw, share of
// frames with each eye, frame rate) from the samples the frame loop gathers. Pure, any thread.
#pragma once

#include <optional>
#include <vector>

namespace ravix {

struct StatisticsSample {
  double distanceCm = 0;
  double focus = 0;
  double timestampMs = 0;
  int frameNumber = 0;
  bool leftFound = false;
  bool rightFound = false;
};

struct StatisticsLine {
  double distanceCm = 0;
  double focus = 0;
  double softwarePercent = 0;  // frames seen of the frames the device counted, at most 100
  double leftEyePercent = 0;
  double rightEyePercent = 0;
  double fps = 0;
  int sampleCount = 0;
  int frameSpan = 0;  // last frame number - first frame number
};

// The line for the samples, oldest first, which are then removed. Frame numbers that start
// again (a device restart) drop the samples from before the restart, so the line covers one run
// of the device. Fewer than two samples (after that): no line, and the samples stay.
std::optional<StatisticsLine> takeStatistics(std::vector<StatisticsSample>& samples);

}  // namespace ravix
