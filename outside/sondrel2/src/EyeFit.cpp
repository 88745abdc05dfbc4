// Least-squares polynomial fit of one eye's gaze mapping.
#include "EyeFit.h"

#include <cmath>
#include <utility>

namespace sondrel2 {
namespace {

// The basis order is 1, x, y, xy, x², y²; the first 3, 4 or 6 entries form the models, so the
// 4-term model adds the cross term before any square.
std::array<double, EyeFit::kMaxTerms> basis(Vec2 v) {
  return {1.0, v.x, v.y, v.x * v.y, v.x * v.x, v.y * v.y};
}

// Solves the n x n system a * solution = b by Gaussian elimination with partial pivoting;
// false when it is singular.
bool solve(int n, double a[EyeFit::kMaxTerms][EyeFit::kMaxTerms], double b[EyeFit::kMaxTerms],
           double solution[EyeFit::kMaxTerms]) {
  // The largest diagonal magnitude sets the scale of the singularity test; an all-zero diagonal is
  // treated as singular straight away.
  double scale = 0;
  for (int i = 0; i < n; ++i) scale = std::max(scale, std::fabs(a[i][i]));
  if (scale == 0) return false;
  for (int column = 0; column < n; ++column) {
    int pivot = column;
    for (int row = column + 1; row < n; ++row) {
      // The pivot is the entry of largest magnitude on or below the diagonal, which keeps the
      // division factors at magnitude 1 or less.
      if (std::fabs(a[row][column]) > std::fabs(a[pivot][column])) pivot = row;
    }
    // A pivot smaller than 1e-12 times the scale counts as zero, so the system is treated as
    // singular.
    if (std::fabs(a[pivot][column]) < 1e-12 * scale) return false;
    if (pivot != column) {
      // a and b are changed in place, so a caller that needs the matrix again must pass a copy.
      for (int k = 0; k < n; ++k) std::swap(a[pivot][k], a[column][k]);
      std::swap(b[pivot], b[column]);
    }
    for (int row = column + 1; row < n; ++row) {
      double factor = a[row][column] / a[column][column];
      for (int k = column; k < n; ++k) a[row][k] -= factor * a[column][k];
      b[row] -= factor * b[column];
    }
  }
  // Back substitution works upward, since each unknown needs the ones below it already solved.
  for (int row = n - 1; row >= 0; --row) {
    double sum = b[row];
    for (int k = row + 1; k < n; ++k) sum -= a[row][k] * solution[k];
    solution[row] = sum / a[row][row];
  }
  return true;
}

}  // namespace

// For example, 5 targets give 4 terms, and 2 targets give 0, which means no fit.
int EyeFit::termsFor(int targetCount) {
  if (targetCount >= 6) return 6;
  if (targetCount >= 4) return 4;
  if (targetCount >= 3) return 3;
  return 0;
}

std::optional<EyeFit> EyeFit::fit(const std::vector<FitSample>& samples) {
  // The degree steps down through termsFor(terms - 1): 6, then 4, then 3, then 0, which ends the
  // loop; fewer than 3 samples never enter it and return nullopt.
  for (int terms = termsFor(static_cast<int>(samples.size())); terms >= 3;
       terms = termsFor(terms - 1)) {
    // The normal equations are built fresh for each degree as sums over the samples: f·fᵀ on the
    // left and f times the screen x or y on the right.
    double normal[kMaxTerms][kMaxTerms] = {};
    double rightX[kMaxTerms] = {};
    double rightY[kMaxTerms] = {};
    for (const FitSample& sample : samples) {
      auto f = basis(sample.eyeVector);
      for (int i = 0; i < terms; ++i) {
        for (int j = 0; j < terms; ++j) normal[i][j] += f[i] * f[j];
        rightX[i] += f[i] * sample.screenPercent.x;
        rightY[i] += f[i] * sample.screenPercent.y;
      }
    }
    // The copy is needed because the first solve overwrites normal, and the y solve needs the
    // untouched matrix.
    double normalCopy[kMaxTerms][kMaxTerms];
    for (int i = 0; i < kMaxTerms; ++i) {
      for (int j = 0; j < kMaxTerms; ++j) normalCopy[i][j] = normal[i][j];
    }
    EyeFit result;
    result.terms_ = terms;
    // A degenerate set (too few distinct vectors for this degree) falls back to fewer terms.
    if (solve(terms, normal, rightX, result.x_.data()) &&
        solve(terms, normalCopy, rightY, result.y_.data())) {
      return result;
    }
  }
  return std::nullopt;
}

std::optional<EyeFit> EyeFit::fromCoefficients(int terms, const std::array<double, kMaxTerms>& x,
                                               const std::array<double, kMaxTerms>& y) {
  // Only the term counts termsFor can produce are accepted, and all six coefficients of both axes
  // must be finite, even those past terms.
  if (terms != 3 && terms != 4 && terms != 6) return std::nullopt;
  for (int i = 0; i < kMaxTerms; ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return std::nullopt;
  }
  EyeFit result;
  result.terms_ = terms;
  // Only the first terms coefficients are copied in.
  for (int i = 0; i < terms; ++i) {
    result.x_[i] = x[i];
    result.y_[i] = y[i];
  }
  return result;
}

Vec2 EyeFit::map(Vec2 eyeVector) const {
  auto f = basis(eyeVector);
  Vec2 out;
  // Only the first terms_ basis products are summed, so coefficients past terms_ have no effect on
  // the result.
  for (int i = 0; i < terms_; ++i) {
    out.x += x_[i] * f[i];
    out.y += y_[i] * f[i];
  }
  return out;
}

}  // namespace sondrel2
