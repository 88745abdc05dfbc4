// The per-eye polynomial fit of the calibration engine: normal equations built from the target
// pairs and solved by Gaussian elimination that takes the first non-zero pivot.
#include "CLeastSquares.h"

#include <cmath>

namespace {

// The polynomial powers of the two screen axes for one target count; setUp turns each pair into a
// zero-filled Polynomial.
struct Orders {
  std::uint32_t xPowerOfX, yPowerOfX;  // screen-x polynomial
  std::uint32_t xPowerOfY, yPowerOfY;  // screen-y polynomial
};

// Counts 1, 3 and 5 give four coefficients per axis. Count 9 gives six per axis, (2+1)*(1+1) for x
// and (1+1)*(2+1) for y. Every other count, 16 included, gives nine.
Orders ordersFor(std::uint32_t count) {
  if (count == 1 || count == 3 || count == 5) return {1, 1, 1, 1};
  if (count == 9) return {2, 1, 1, 2};
  return {2, 2, 2, 2};
}

CLeastSquares::Polynomial zeroPolynomial(std::uint32_t xPower, std::uint32_t yPower) {
  CLeastSquares::Polynomial p;
  p.xPower = xPower;
  p.yPower = yPower;
  // The size is fixed at (xPower + 1) * (yPower + 1), which validPolynomial and evaluate rely on;
  // e.g. powers (2, 1) give 6 slots.
  p.coefficients.assign((xPower + 1) * (yPower + 1), 0.0);
  return p;
}

// x^j y^k for every term of `p` in coefficient order.
void terms(const CLeastSquares::Polynomial& p, EyeVector eye, std::vector<double>& out) {
  out.clear();
  for (std::uint32_t j = 0; j <= p.xPower; ++j) {
    for (std::uint32_t k = 0; k <= p.yPower; ++k) {
      // The j-outer, k-inner order matches index j * (yPower + 1) + k. For powers (2, 1) the row
      // is 1, y, x, xy, x^2, x^2 y.
      out.push_back(std::pow(eye.x, j) * std::pow(eye.y, k));
    }
  }
}

// Solves the augmented n x (n + 1) system in `a` (row-major) by elimination with the first
// non-zero pivot of each column. Writes the solution to `solution` and returns true; returns
// false when a pivot column has no non-zero entry, the last diagonal entry is zero, or the
// solution is not finite.
bool solve(std::vector<double>& a, std::size_t n, std::vector<double>& solution) {
  const std::size_t width = n + 1;
  auto at = [&](std::size_t r, std::size_t c) -> double& { return a[r * width + c]; };
  // Forward elimination stops before the last column, so the last pivot is never searched for; it
  // is checked on its own after the loop.
  for (std::size_t k = 0; k + 1 < n; ++k) {
    std::size_t pivot = k;
    while (pivot < n && at(pivot, k) == 0.0) ++pivot;
    if (pivot == n) return false;
    if (pivot != k) {
      for (std::size_t c = 0; c < width; ++c) std::swap(at(pivot, c), at(k, c));
    }
    for (std::size_t r = k + 1; r < n; ++r) {
      // Makes entry (r, k) zero; e.g. row [2 4 | 6] under pivot row [1 1 | 1] has factor 2 and
      // becomes [0 2 | 4].
      const double factor = at(r, k) / at(k, k);
      for (std::size_t c = 0; c < width; ++c) at(r, c) -= factor * at(k, c);
    }
  }
  if (at(n - 1, n - 1) == 0.0) return false;
  solution.assign(n, 0.0);
  // Back-substitution runs from the last row up; `row-- > 0` visits n-1 down to 0 without wrapping
  // the unsigned index.
  for (std::size_t row = n; row-- > 0;) {
    double sum = at(row, n);
    for (std::size_t c = row + 1; c < n; ++c) sum -= at(row, c) * solution[c];
    solution[row] = sum / at(row, row);
    // Catches an overflow or a near-zero divisor that the exact-zero checks let through; the
    // partly filled solution is discarded by the caller on false.
    if (!std::isfinite(solution[row])) return false;
  }
  return true;
}

// Fits one axis' polynomial to the pairs; keeps its coefficients when the system is singular.
bool fitAxis(CLeastSquares::Polynomial& p, std::span<const EyeVector> eyes,
             std::span<const double> targetValues) {
  const std::size_t n = p.coefficients.size();
  if (n == 0 || eyes.size() < n) return false;  // fewer pairs than unknowns: always singular
  // This is the augmented normal-equation matrix (M^T M | M^T t), n rows of n + 1 entries, summed
  // pair by pair.
  std::vector<double> a(n * (n + 1), 0.0);
  std::vector<double> m;
  for (std::size_t i = 0; i < eyes.size(); ++i) {
    terms(p, eyes[i], m);
    for (std::size_t r = 0; r < n; ++r) {
      // Each pair adds the outer product of its term row, so entry (r, c) sums term r times term c
      // over all pairs.
      for (std::size_t c = 0; c < n; ++c) a[r * (n + 1) + c] += m[r] * m[c];
      a[r * (n + 1) + n] += m[r] * targetValues[i];
    }
  }
  std::vector<double> solution;
  if (!solve(a, n, solution)) return false;
  // Coefficients change only on success; on failure the previous values stay, which are zeros
  // right after setUp.
  p.coefficients = std::move(solution);
  return true;
}

bool validPolynomial(const CLeastSquares::Polynomial& p, bool mustHoldCoefficients) {
  // Keeps restored data within the orders setUp can produce, so the coefficient count stays small.
  if (p.xPower > CLeastSquares::kMaxPower || p.yPower > CLeastSquares::kMaxPower) return false;
  const std::size_t full = (p.xPower + 1) * (p.yPower + 1);
  if (p.coefficients.size() == full) return true;
  // An empty array is accepted only for a fit that is not set up; evaluate then sums nothing.
  return p.coefficients.empty() && !mustHoldCoefficients;
}

}  // namespace

bool CLeastSquares::setUp(std::uint32_t count, const PixelRect& bounds,
                          std::span<const LPoint> targets) {
  // Checked before anything is assigned, so a mismatch leaves the previous set-up intact.
  if (count != targets.size()) return false;
  const Orders orders = ordersFor(count);
  bounds_ = bounds;
  targets_.assign(targets.begin(), targets.end());
  x_ = zeroPolynomial(orders.xPowerOfX, orders.yPowerOfX);
  y_ = zeroPolynomial(orders.xPowerOfY, orders.yPowerOfY);
  setUp_ = true;
  return true;
}

bool CLeastSquares::fit(std::span<const EyeVector> eyeVectors) {
  // The index list 0..count-1 lets fit share fitTargets' path.
  std::vector<std::uint32_t> all(targets_.size());
  for (std::uint32_t i = 0; i < all.size(); ++i) all[i] = i;
  return fitTargets(eyeVectors, all);
}

bool CLeastSquares::fitTargets(std::span<const EyeVector> eyeVectors,
                               std::span<const std::uint32_t> targetIndices) {
  // eyeVectors must cover every target even when only some indices are used, because the indices
  // address it directly.
  if (!setUp_ || eyeVectors.size() != targets_.size()) return false;
  std::vector<EyeVector> eyes;
  std::vector<double> xs, ys;
  for (const std::uint32_t i : targetIndices) {
    // An out-of-range index rejects the whole call before either axis is touched.
    if (i >= targets_.size()) return false;
    eyes.push_back(eyeVectors[i]);
    xs.push_back(targets_[i].x);
    ys.push_back(targets_[i].y);
  }
  // Both axes are fitted even when the first fails, so one axis may change while the other keeps
  // its coefficients.
  const bool xSolved = fitAxis(x_, eyes, xs);
  const bool ySolved = fitAxis(y_, eyes, ys);
  return xSolved && ySolved;
}

double CLeastSquares::evaluate(Axis axis, EyeVector eye) const {
  const Polynomial& p = polynomial(axis);
  double sum = 0.0;
  std::size_t index = 0;
  for (std::uint32_t j = 0; j <= p.xPower; ++j) {
    for (std::uint32_t k = 0; k <= p.yPower; ++k, ++index) {
      // The guard lets a restored fit with an empty coefficient array evaluate to just the half
      // extent.
      if (index < p.coefficients.size()) {
        sum += p.coefficients[index] * std::pow(eye.x, j) * std::pow(eye.y, k);
      }
    }
  }
  // E.g. bounds 0..1920 by 0..1080 give 960 for X and 540 for Y, turning centre-relative values
  // back into screen pixels.
  const double extent = axis == Axis::X ? static_cast<double>(bounds_.right) - bounds_.left
                                        : static_cast<double>(bounds_.bottom) - bounds_.top;
  return sum + extent * 0.5;
}

std::optional<LPoint> CLeastSquares::screenPosition(EyeVector eye) const {
  if (!setUp_) return LPoint{0, 0};
  const auto x = truncateToPixel(evaluate(Axis::X, eye));
  const auto y = truncateToPixel(evaluate(Axis::Y, eye));
  // The bias is added only after both axes gave a finite pixel.
  if (!x || !y) return std::nullopt;
  return LPoint{addSaturated(*x, biasX_), addSaturated(*y, biasY_)};
}

std::optional<CLeastSquares> CLeastSquares::restore(bool setUp, Polynomial x, Polynomial y,
                                                    const PixelRect& bounds,
                                                    std::vector<LPoint> targets, std::int32_t biasX,
                                                    std::int32_t biasY) {
  // Checked before any member is built, so a refused restore constructs nothing.
  if (!validPolynomial(x, setUp) || !validPolynomial(y, setUp)) return std::nullopt;
  CLeastSquares fit;
  fit.setUp_ = setUp;
  fit.x_ = std::move(x);
  fit.y_ = std::move(y);
  fit.bounds_ = bounds;
  fit.targets_ = std::move(targets);
  fit.biasX_ = biasX;
  fit.biasY_ = biasY;
  return fit;
}
