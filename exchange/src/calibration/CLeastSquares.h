// One eye's mapping from an eye vector to a screen position: two independent two-dimensional
// polynomials (screen x and screen y) fitted by ordinary least squares to the eye vectors of a
// calibration's targets, with the targets' centre-relative positions, the screen rectangle the
// fit was set up for and an integer bias. The polynomials work relative to the centre of that
// rectangle; evaluation adds its half size back.
//
// A plain value: copying copies everything (coefficients, targets, bounds, bias). Not
// thread-safe; the calibration engine guards its fits with its own lock.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "CalibrationGeometry.h"
#include "SondrelAPI/CalibrationTypes.h"

class CLeastSquares {
 public:
  // One axis' polynomial. The coefficient of x^j y^k (x, y the eye vector) sits at index
  // j * (yPower + 1) + k; a set-up polynomial holds (xPower + 1) * (yPower + 1) of them.
  struct Polynomial {
    std::vector<double> coefficients;
    std::uint32_t xPower = 0;
    std::uint32_t yPower = 0;
  };

  enum class Axis { X, Y };

  // The highest power of either eye coordinate any fit uses; the calibration file reader
  // refuses anything beyond it.
  static constexpr std::uint32_t kMaxPower = 2;

  // Sets the fit up for `count` targets at `targets` (centre-relative pixels) on `bounds`. The
  // polynomial orders follow the count: 1, 3 and 5 targets bilinear in both axes; 9 targets
  // (x^2, y) for the screen x and (x, y^2) for the screen y; any other count biquadratic. Both
  // coefficient arrays start at zero; the bias is kept. Returns false and changes nothing when
  // `count` differs from the number of targets.
  bool setUp(std::uint32_t count, const PixelRect& bounds, std::span<const LPoint> targets);

  // Fits both axes to the pairs (eyeVectors[i], target i) for every target; eyeVectors holds one
  // vector per target, index for index. See fitTargets.
  bool fit(std::span<const EyeVector> eyeVectors);

  // Fits both axes to the pairs (eyeVectors[i], target i) for the target indices listed in
  // `targetIndices` (each below the target count). An axis whose normal equations are singular
  // (an exact zero pivot, fewer pairs than coefficients, or a solution that is not finite) keeps
  // its coefficients. Returns true when both axes were solved; false also when the fit is not
  // set up or the vectors do not match the targets.
  bool fitTargets(std::span<const EyeVector> eyeVectors,
                  std::span<const std::uint32_t> targetIndices);

  // The polynomial's value for `eye` plus half the bounds' extent on that axis.
  double evaluate(Axis axis, EyeVector eye) const;

  // (0, 0) when not set up; otherwise each axis' evaluation truncated toward zero plus the bias
  // (saturating at the int32 range). Nothing when an evaluation is not a finite number.
  std::optional<LPoint> screenPosition(EyeVector eye) const;

  bool isSetUp() const { return setUp_; }
  const Polynomial& polynomial(Axis axis) const { return axis == Axis::X ? x_ : y_; }
  const PixelRect& bounds() const { return bounds_; }
  const std::vector<LPoint>& targets() const { return targets_; }
  std::int32_t biasX() const { return biasX_; }
  std::int32_t biasY() const { return biasY_; }
  void setBias(std::int32_t biasX, std::int32_t biasY) {
    biasX_ = biasX;
    biasY_ = biasY;
  }

  // Rebuilds a fit from stored parts (a calibration file). Refuses (nothing) a polynomial whose
  // powers pass kMaxPower or whose coefficient count is neither 0 nor (x power + 1) * (y power
  // + 1), and a set-up fit without its full coefficients.
  static std::optional<CLeastSquares> restore(bool setUp, Polynomial x, Polynomial y,
                                              const PixelRect& bounds, std::vector<LPoint> targets,
                                              std::int32_t biasX, std::int32_t biasY);

 private:
  bool setUp_ = false;
  Polynomial x_;
  Polynomial y_;
  PixelRect bounds_;
  std::vector<LPoint> targets_;
  std::int32_t biasX_ = 0;
  std::int32_t biasY_ = 0;
};
