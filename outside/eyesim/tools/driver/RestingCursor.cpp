// Where the cursor comes to rest, counted in filming time.
#include "RestingCursor.h"

#include <algorithm>
#include <vector>

namespace eyesim::driver {

RestingCursor::RestingCursor(const CursorReading& look) : RestingCursor(look, Rule{}) {}

RestingCursor::RestingCursor(const CursorReading& look, Rule rule)
    : rule_(rule), last_(look), lastFrameSeenMs_(look.timeMs) {}

// The frame count is compared only for change, so its wrap past 0xFFFFFFFF still counts as a new
// frame. A gap between readings adds to filmedMs_ only while the last change is at most stallMs
// old. With the defaults, frames that stop at 300 ms keep the readings up to 500 ms counting, and
// none after that until frames come again.
bool RestingCursor::add(const CursorReading& reading) {
  if (reading.framesFilmed != last_.framesFilmed) lastFrameSeenMs_ = reading.timeMs;
  const bool filming = reading.timeMs - lastFrameSeenMs_ <= rule_.stallMs;
  if (filming) filmedMs_ += std::max(reading.timeMs - last_.timeMs, 0.0);
  last_ = reading;
  // Readings before settleMs of filming, or taken during a stall, stay out of the window. Earlier
  // window entries are kept across a stall.
  if (!filming || filmedMs_ < rule_.settleMs) return false;
  steady_.push_back(reading);
  if (steady_.size() > rule_.window) steady_.pop_front();
  if (steady_.size() < rule_.window) return false;
  const auto [minX, maxX] = std::minmax_element(
      steady_.begin(), steady_.end(), [](const auto& a, const auto& b) { return a.xPix < b.xPix; });
  const auto [minY, maxY] = std::minmax_element(
      steady_.begin(), steady_.end(), [](const auto& a, const auto& b) { return a.yPix < b.yPix; });
  // The cursor rests when the window's spread is at most steadyPix on each axis, checked
  // separately.
  return maxX->xPix - minX->xPix <= rule_.steadyPix && maxY->yPix - minY->yPix <= rule_.steadyPix;
}

CursorReading RestingCursor::rest() const {
  if (steady_.empty()) return last_;
  std::vector<int> xs;
  std::vector<int> ys;
  for (const CursorReading& reading : steady_) {
    xs.push_back(reading.xPix);
    ys.push_back(reading.yPix);
  }
  // With the default window of 6, middle is 3, so the upper of the two middle values is taken on
  // each axis. The answer keeps the time and frame count of the newest reading.
  const auto middle = static_cast<std::ptrdiff_t>(xs.size() / 2);
  std::nth_element(xs.begin(), xs.begin() + middle, xs.end());
  std::nth_element(ys.begin(), ys.begin() + middle, ys.end());
  CursorReading answer = steady_.back();
  answer.xPix = xs[static_cast<std::size_t>(middle)];
  answer.yPix = ys[static_cast<std::size_t>(middle)];
  return answer;
}

}  // namespace eyesim::driver
