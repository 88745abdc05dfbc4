// The mapping of one eye from its eye vector (pupil centre minus glint midpoint, divided by the
// glint distance) to a gaze point in percent of the screen: a least-squares polynomial in the
// vector's two components, of a degree the number of calibration targets supports.
#pragma once

#include <array>
#include <optional>
#include <vector>

namespace sondrel2 {

struct Vec2 {
  double x = 0;
  double y = 0;
};

struct FitSample {
  Vec2 eyeVector;
  Vec2 screenPercent;
};

class EyeFit {
 public:
  static constexpr int kMaxTerms = 6;

  // Terms used for a number of distinct targets: 6 (1, x, y, xy, x^2, y^2) from 6 targets,
  // 4 (1, x, y, xy) from 4, 3 (affine) from 3; 0 below.
  static int termsFor(int targetCount);
  // Fits the samples (one a target); nullopt when there are too few or they are degenerate
  // (all on one line, for instance).
  static std::optional<EyeFit> fit(const std::vector<FitSample>& samples);
  // A fit from stored coefficients; nullopt when terms is not 3, 4 or 6 or a value is not finite.
  static std::optional<EyeFit> fromCoefficients(int terms, const std::array<double, kMaxTerms>& x,
                                                const std::array<double, kMaxTerms>& y);

  Vec2 map(Vec2 eyeVector) const;
  int terms() const { return terms_; }
  const std::array<double, kMaxTerms>& xCoefficients() const { return x_; }
  const std::array<double, kMaxTerms>& yCoefficients() const { return y_; }

 private:
  int terms_ = 0;
  std::array<double, kMaxTerms> x_{};
  std::array<double, kMaxTerms> y_{};
};

}  // namespace sondrel2
