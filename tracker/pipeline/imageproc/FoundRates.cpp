// The found-rate rings of the image processor.
#include "FoundRates.h"

namespace vistrel {

void FoundRateRings::Advance(double frameTimeMs) {
  position_ = (position_ + 1) % kSize;
  timesMs_[position_] = frameTimeMs;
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

FoundRateRings::Rates FoundRateRings::Compute(double nowMs, double windowMs) const {
  // Walk back from the slot before the current one to the newest slot old enough; a slot never
  // written holds time 0 and so counts as old.
  int oldest = position_;  // the first slot after the old one
  int i = (position_ + kSize - 1) % kSize;
  for (int back = 1; i != position_; i = (i + kSize - 1) % kSize, ++back) {
    if (back >= written_ || nowMs - timesMs_[i] >= windowMs) break;
    oldest = i;
  }
  // i == position_: all 499 earlier slots lie within the window; oldest is then the slot after
  // the current one, and they are all used.
  Rates rates;
  int count = 0;
  long left = 0;
  long right = 0;
  for (int j = oldest; j != position_; j = (j + 1) % kSize) {
    left += left_[j];
    right += right_[j];
    ++count;
  }
  if (count == 0) return rates;
  rates.left = static_cast<double>(left) / count;
  rates.right = static_cast<double>(right) / count;
  return rates;
}

}  // namespace vistrel
