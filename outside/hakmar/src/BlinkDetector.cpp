// Blink detection over timed eye samples.
#include "BlinkDetector.h"

#include <algorithm>

namespace hakmar {
namespace {

struct Thresholds {
  double normalMs;
  double longMs;
  double cancelMs;
};

// Forces the thresholds into non-decreasing order. For example, normal 300, long 200 and cancel
// 1000 become 300, 300 and 1000.
Thresholds ordered(const BlinkConfig& config) {
  const double normalMs = std::max(config.normalMs, 0.0);
  const double longMs = std::max(config.longMs, normalMs);
  return {normalMs, longMs, std::max(config.cancelMs, longMs)};
}

// Percent of the way from fromMs to toMs. An empty segment, from equal thresholds, counts as
// complete at 100 and avoids dividing by zero.
double segment(double lengthMs, double fromMs, double toMs) {
  return toMs > fromMs ? 100.0 * (lengthMs - fromMs) / (toMs - fromMs) : 100.0;
}

}  // namespace

// With the defaults 300, 1200 and 2000, a 750 ms blink gives 100 + 100 × 450 / 900 = 150.
double blinkProgressPercent(double lengthMs, const BlinkConfig& config) {
  const Thresholds t = ordered(config);
  if (lengthMs < t.normalMs) return segment(lengthMs, 0.0, t.normalMs);
  if (lengthMs < t.longMs) return 100.0 + segment(lengthMs, t.normalMs, t.longMs);
  if (lengthMs < t.cancelMs) return 200.0 + segment(lengthMs, t.longMs, t.cancelMs);
  return 300.0;
}

// The first closed sample starts a blink and records its time. Later samples are measured from it.
// After a cancel, an open sample is needed before a new blink can begin, and that sample reports
// nothing.
BlinkStep BlinkDetector::feed(double timeMs, bool eyesClosed, const BlinkConfig& config) {
  const Thresholds t = ordered(config);
  if (state_ == State::kCancelled) {
    if (!eyesClosed) state_ = State::kOpen;
    return {};
  }
  if (state_ == State::kOpen) {
    if (!eyesClosed) return {};
    state_ = State::kClosed;
    closedSinceMs_ = timeMs;
    return {BlinkPhase::kStarted, 0.0};
  }
  const double lengthMs = timeMs - closedSinceMs_;
  const double progress = blinkProgressPercent(lengthMs, config);
  // Tested before the eyes' state, so an opening sample at or past the cancel time cancels instead
  // of clicking.
  if (lengthMs >= t.cancelMs) {
    state_ = eyesClosed ? State::kCancelled : State::kOpen;
    return {BlinkPhase::kCancelled, progress};
  }
  if (eyesClosed) return {BlinkPhase::kProgress, progress};
  state_ = State::kOpen;
  // For example, with the defaults, eyes opening after 500 ms give kClick at 100 + 100 × 200 / 900
  // ≈ 122.2.
  if (lengthMs < t.normalMs) return {BlinkPhase::kTooShort, progress};
  if (lengthMs < t.longMs) return {BlinkPhase::kClick, progress};
  return {BlinkPhase::kLongClick, progress};
}

// Works from any state, kCancelled included, so the next closed sample starts a new blink at once.
void BlinkDetector::reset() { state_ = State::kOpen; }

}  // namespace hakmar
