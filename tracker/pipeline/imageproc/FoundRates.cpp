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
  // written holds time 0 and so counts as old. Slots are stepped without a division: this runs
  // every frame over up to 499 slots.
  const auto previous = [](int slot) { return slot == 0 ? kSize - 1 : slot - 1; };
  int oldest = position_;  // the first slot after the old one
  int back = 1;
  for (int i = previous(position_); i != position_; i = previous(i), ++back) {
    if (back >= written_ || nowMs - timesMs_[i] >= windowMs) break;
    oldest = i;
  }
  // When the walk came round to the current slot, all 499 earlier slots lie within the window;
  // oldest is then the slot after the current one, and they are all used.
  const int count = back - 1;
  if (count == 0) return {};
  // The slots oldest..position_ - 1, in at most two stretches of the ring.
  auto sum = [&](const std::array<std::int32_t, kSize>& flags) {
    long total = 0;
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
