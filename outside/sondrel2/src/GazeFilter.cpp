// The device's gaze-point filter.
#include "GazeFilter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sondrel2 {
namespace {

constexpr double kFixationRadiusPercent = 5.0;
constexpr double kGapMs = 500.0;
constexpr int kMaxFrames = 600;
constexpr double kMaxWindowMs = 10000.0;

// The vector is taken by value because nth_element reorders it, and callers always pass at least
// one value. For an even count, the lower middle is the largest value before `middle`: {4, 1, 3,
// 2} gives 3 as the upper and 2 as the lower, so 2.5.
double medianOf(std::vector<double> values) {
  std::size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + middle, values.end());
  double upper = values[middle];
  if (values.size() % 2 == 1) return upper;
  return (upper + *std::max_element(values.begin(), values.begin() + middle)) / 2;
}

}  // namespace

void GazeFilter::configure(int mode, int value) {
  // An unchanged setting keeps the history. Any change to the mode or the value starts afresh.
  if (mode == mode_ && value == value_) return;
  mode_ = mode;
  value_ = value;
  reset();
}

void GazeFilter::reset() {
  samples_.clear();
  previous_.reset();
}

Vec2 GazeFilter::median() const {
  std::vector<double> xs, ys;
  for (const Sample& sample : samples_) {
    xs.push_back(sample.gaze.x);
    ys.push_back(sample.gaze.y);
  }
  return {medianOf(xs), medianOf(ys)};
}

Vec2 GazeFilter::mean() const {
  Vec2 sum;
  for (const Sample& sample : samples_) {
    sum.x += sample.gaze.x;
    sum.y += sample.gaze.y;
  }
  return {sum.x / samples_.size(), sum.y / samples_.size()};
}

void GazeFilter::trim(double timeMs) {
  bool byFrames = mode_ == 1 || mode_ == 3;
  // Both limits come from the same value, and the mode decides which one applies.
  std::size_t frames = static_cast<std::size_t>(std::clamp(value_, 1, kMaxFrames));
  double windowMs = std::clamp<double>(value_, 0, kMaxWindowMs);
  // At least one sample always stays, so median() and mean() never see an empty deque. In mode 2
  // with value 100, samples at 0, 50 and 120 ms drop only the one at 0.
  while (samples_.size() > 1) {
    bool tooMany =
        byFrames ? samples_.size() > frames : timeMs - samples_.front().timeMs > windowMs;
    if (!tooMany) break;
    samples_.pop_front();
  }
}

std::optional<Vec2> GazeFilter::filter(double timeMs, std::optional<Vec2> gazePercent) {
  // A mode outside 1 to 5 passes the point through untouched and keeps no history.
  if (mode_ <= 0 || mode_ > 5) return gazePercent;
  // A frame without gaze returns nothing and leaves both the samples and lastGazeMs_ as they are.
  if (!gazePercent) return std::nullopt;
  // The starting value of lastGazeMs_ makes the first gaze always reset.
  if (timeMs - lastGazeMs_ > kGapMs) reset();
  lastGazeMs_ = timeMs;
  Vec2 gaze = *gazePercent;
  if (mode_ == 5) {
    // A value of 30 gives a weight of 3, so out = (3 × previous + new) / 4.
    double weight = std::clamp(value_, 0, 10000) / 10.0;
    Vec2 out = previous_ ? Vec2{(previous_->x * weight + gaze.x) / (weight + 1),
                                (previous_->y * weight + gaze.y) / (weight + 1)}
                         : gaze;
    previous_ = out;
    return out;
  }
  if (mode_ == 3 || mode_ == 4) {
    if (!samples_.empty()) {
      Vec2 centre = mean();
      if (std::hypot(gaze.x - centre.x, gaze.y - centre.y) > kFixationRadiusPercent) {
        // The fixation is cleared before the new point joins it, so the new point starts the next
        // fixation.
        samples_.clear();
      }
    }
  }
  samples_.push_back({timeMs, gaze});
  trim(timeMs);
  return mode_ == 1 || mode_ == 2 ? median() : mean();
}

}  // namespace sondrel2
