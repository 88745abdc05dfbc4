// Alternating y/x trimming of a target's eye-vector samples down to one robust sample.
#include "MedianOfValues.h"

#include <algorithm>

EyeVector medianOfValues(std::vector<EyeVector>& samples) {
  if (samples.empty()) return {};
  if (samples.size() <= 2) return samples.front();
  auto lo = samples.begin();
  auto hi = samples.end();
  auto byY = [](const EyeVector& a, const EyeVector& b) { return a.y < b.y; };
  auto byX = [](const EyeVector& a, const EyeVector& b) { return a.x < b.x; };
  while (hi - lo > 1) {
    auto n = hi - lo;
    std::sort(lo, hi, byY);
    lo += n / 4;
    hi -= n / 2 - n / 4;
    n = hi - lo;
    std::sort(lo, hi, byX);
    hi -= n / 4;
    lo += n / 2 - n / 4;
  }
  return *lo;
}
