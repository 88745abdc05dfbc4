// The found-rate rings of the image processor.
#include "FoundRates.h"

#include <algorithm>
#include <cmath>

namespace vistrel {

void FoundRateRings::Advance(double frameTimeMs) {
  const double previousMs = timesMs_[position_];
  position_ = (position_ + 1) % kSize;
  timesMs_[position_] = frameTimeMs;
  if (!std::isfinite(frameTimeMs)) {
    orderedSlots_ = 0;
  } else if (written_ > 0 && frameTimeMs >= previousMs) {
    orderedSlots_ = std::min(orderedSlots_ + 1, kSize);
  } else {
    orderedSlots_ = 1;
  }
  if (written_ < kSize) ++written_;
  left_[position_] = 0;
  right_[position_] = 0;
}

void FoundRateRings::MarkLeft() {
  left_[position_] = 1;
  ++leftCount_;
}

void FoundRateRings::MarkRight() {
  right_[position_] = 1;
  ++rightCount_;
}

void FoundRateRings::SetAllLeft() { left_.fill(1); }
void FoundRateRings::SetAllRight() { right_.fill(1); }

int FoundRateRings::RecentSlots(double nowMs, double windowMs) const {
  // The slots back from the current one are taken while they are younger than the window, up
  // to the oldest written (at most the 499 before the current one).
  const int candidates = written_ - 1;
  if (candidates <= 0) return 0;
  const auto old = [&](int back) {
    return nowMs - timesMs_[(position_ - back + kSize) % kSize] >= windowMs;
  };
  if (orderedSlots_ > candidates && std::isfinite(nowMs)) {
    // Finite times that never rise going back: nowMs less each is as large or larger the
    // further back it lies, so once a slot is old every slot before it is too, and the first
    // old one is found by halving (a few of the ring's cache lines, not all of them).
    int lo = 1;
    int hi = candidates + 1;  // the first old slot lies in lo..hi, hi meaning none
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (old(mid)) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    return lo - 1;
  }
  int back = 1;
  while (back <= candidates && !old(back)) ++back;
  return back - 1;
}

FoundRateRings::Rates FoundRateRings::Compute(double nowMs, double windowMs) const {
  const int count = RecentSlots(nowMs, windowMs);
  if (count == 0) return {};
  // The slots oldest..position_ - 1, in at most two stretches of the ring.
  const int oldest = (position_ - count + kSize) % kSize;
  auto sum = [&](const std::array<std::uint8_t, kSize>& flags) {
    int total = 0;
    if (oldest < position_) {
      for (int j = oldest; j < position_; ++j) total += flags[j];
    } else {
      for (int j = oldest; j < kSize; ++j) total += flags[j];
      for (int j = 0; j < position_; ++j) total += flags[j];
    }
    return total;
  };
  Rates rates;
  rates.left = static_cast<double>(sum(left_)) / count;
  rates.right = static_cast<double>(sum(right_)) / count;
  return rates;
}

}  // namespace vistrel
