// The weighted, gated fuzzy membership that rates pupil and glint candidates: a measured value
// must lie between two gates, and inside them its soft value in [0, 1] is weighted.
#pragma once

namespace vistrel {

struct FuzzyCriterion {
  double lowerGate = 0.0;
  double upperGate = 1.0;
  double weight = 1.0;

  // gated: the value compared with the gates; soft: the membership value in [0, 1].
  // 1 when the weight is 0; 0 outside the gates; weight x soft for weights >= 1; otherwise
  // 1 - weight x (1 - soft).
  double Evaluate(double gated, double soft) const {
    if (weight == 0.0) return 1.0;
    if (!(gated >= lowerGate && gated <= upperGate)) return 0.0;
    if (weight >= 1.0) return weight * soft;
    return 1.0 - weight * (1.0 - soft);
  }
};

}  // namespace vistrel
