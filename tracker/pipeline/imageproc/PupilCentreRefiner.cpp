// Pupil centre refinement from the dark contour, and the pupil threshold's adaptation.
#include "PupilCentreRefiner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "Rounding.h"

namespace vistrel {
namespace {

// The means of the `count` smallest and the `count` largest of the first n values (n > 2 x
// count), counted in a histogram of the values' range: the sums are of whole numbers, so they
// are exact in any order. `counts` is scratch space.
struct Extremes {
  double lowMean = 0.0;
  double highMean = 0.0;
};
Extremes MeansOfExtremes(const std::vector<int>& v, int n, int count, std::vector<int>& counts) {
  const auto [lo, hi] = std::minmax_element(v.begin(), v.begin() + n);
  const int base = *lo;
  counts.assign(static_cast<std::size_t>(*hi - base) + 1, 0);
  for (int i = 0; i < n; ++i) ++counts[v[i] - base];
  auto sumOf = [&](int from, int step) {
    long sum = 0;
    int left = count;
    for (int k = from; left > 0; k += step) {
      const int take = std::min(counts[k], left);
      sum += static_cast<long>(take) * (base + k);
      left -= take;
    }
    return static_cast<double>(sum);
  };
  const int last = static_cast<int>(counts.size()) - 1;
  return {sumOf(0, 1) / count, sumOf(last, -1) / count};
}

}  // namespace

ImageProcError PupilCentreRefiner::Setup(const ImageScales& scales) {
  scales_ = scales;
  const double dx = scales.densityXPixPerMm;
  blockSize_ = Trunc(dx + 0.5);
  if (blockSize_ < 1) {
    capacity_ = 0;
    return kBlockSizeBelowOne;
  }
  // Capacity: 32 pi points per unit of density, and never more than the image's pixels.
  const long pixels = static_cast<long>(scales.widthPix) * scales.heightPix;
  capacity_ = static_cast<int>(std::min<long>(Trunc(dx * 100.530964914848), pixels));
  capacity_ = std::max(capacity_, 1);
  points_.assign(capacity_, {});
  xs_.assign(capacity_, 0);
  ys_.assign(capacity_, 0);
  // The contour stays inside its window of 2 g + 1 pixels (g as in Refine).
  counts_.reserve(2 * static_cast<std::size_t>(std::max(Trunc(dx * 2.1 * 8 * 0.5), 0)) + 1);
  return {};
}

bool PupilCentreRefiner::Refine(const ImageView& image, int x, int y, int threshold,
                                bool measureRadius, double glintMidYPix, FeatureRecord& pupil) {
  lastContourLength_ = 0;
  if (measureRadius) pupil.radiusMm = -0.5;
  if (capacity_ == 0 || image.empty()) return false;
  const double dx = scales_.densityXPixPerMm;
  const int budget = std::min(Trunc(dx * pupil.radiusMm * 25.132741228712), capacity_);
  const int g = Trunc(dx * 2.1 * 8 * 0.5);
  DarkContourRequest r;
  r.budget = budget;
  r.startX = x;
  r.startY = y;
  r.threshold = threshold;
  r.window = PixelWindow{x - g, y - g, x + g, y + g}.ClippedTo(image.widthPix, image.heightPix);
  const int n = TraceDarkContour(image, r, points_);
  lastContourLength_ = n;
  const int b = blockSize_;
  if (n <= 2 * b) return false;

  for (int i = 0; i < n; ++i) {
    xs_[i] = points_[i].x;
    ys_[i] = points_[i].y;
  }
  const Extremes xe = MeansOfExtremes(xs_, n, b, counts_);
  const Extremes ye = MeansOfExtremes(ys_, n, b, counts_);
  const double xMin = xe.lowMean;
  const double xMax = xe.highMean;
  const double yMin = ye.lowMean;
  const double yMax = ye.highMean;
  const double width = xMax - xMin;
  const double height = yMax - yMin;
  // A circle is as high as it is wide: a contour cut off at its lower end is completed.
  const double bottom = std::max(yMax, yMin + width);
  const double centreY = (yMin + bottom) / 2.0;
  const double radiusPix = pupil.radiusMm * dx;
  if (yMax - centreY < 0.0) return false;
  // An unmeasured radius (-0.5) always passes the width test.
  if (radiusPix > 0.0 && width / (2.0 * radiusPix) > 1.4) return false;
  bool measured = false;
  if (measureRadius) {
    pupil.radiusMm = 0.5 * width / dx;
    measured = true;
  }
  // Only a contour cut off at its lower end (shorter than it is wide by more than the block of
  // extreme points) moves the centre, and only when the glints lie within the 40 % of the
  // contour nearest that end.
  const bool cutOff = yMin + width - yMax > b;
  if (cutOff && height > 0.0 && (yMax - glintMidYPix) / height <= 0.4) pupil.yPix = centreY;
  return measured;
}

int ComputePupilThreshold(const ImageView& image, const ImageScales& scales,
                          const FeatureRecord& pupil, double radiusMm, int threshold,
                          const PixelWindow& searchWindow, double glintThreshold) {
  const double dx = scales.densityXPixPerMm;
  const double dy = scales.densityYPixPerMm;
  // Strictly inside the search window, and inside the image.
  const int rowLo = std::max(searchWindow.top + 1, 0);
  const int rowHi = std::min(searchWindow.bottom - 1, image.heightPix - 1);
  const int colLo = std::max(searchWindow.left + 1, 0);
  const int colHi = std::min(searchWindow.right - 1, image.widthPix - 1);
  const int cx = Trunc(pupil.xPix);
  const int cy = Trunc(pupil.yPix);
  const bool columnInside = cx >= colLo && cx <= colHi;
  const bool rowInside = cy >= rowLo && cy <= rowHi;

  // The grey values below `below` on the two lines of a cross through the centre, out to
  // `reach` pixels from it along each axis, leaving out the `skip` pixels nearest the centre.
  auto cross = [&](double reachY, double reachX, double skipY, double skipX, int below,
                   std::array<int, 256>& histogram) {
    int count = 0;
    if (columnInside) {
      const int from = std::max(Nearest(pupil.yPix - reachY), rowLo);
      const int to = std::min(Nearest(pupil.yPix + reachY), rowHi);
      for (int y = from; y <= to; ++y) {
        if (std::fabs(y - pupil.yPix) <= skipY) continue;
        const int p = image.at(cx, y);
        if (p < below) {
          ++histogram[p];
          ++count;
        }
      }
    }
    if (rowInside) {
      const int from = std::max(Nearest(pupil.xPix - reachX), colLo);
      const int to = std::min(Nearest(pupil.xPix + reachX), colHi);
      for (int x = from; x <= to; ++x) {
        if (std::fabs(x - pupil.xPix) <= skipX) continue;
        const int p = image.at(x, cy);
        if (p < below) {
          ++histogram[p];
          ++count;
        }
      }
    }
    return count;
  };

  // a: the median of the dark pixels over the pupil.
  std::array<int, 256> dark{};
  const double ry = radiusMm * dy;
  const double rx = radiusMm * dx;
  const int n = cross(ry, rx, -1.0, -1.0, threshold, dark);
  int a = 256;
  for (int level = 0, running = 0; level < 256; ++level) {
    running += dark[level];
    if (running > n / 2) {
      a = level;
      break;
    }
  }

  // b: the median of the non-glint pixels of the pupil's surround, the 2 mm beyond its edge.
  const double d = 2 * Nearest(dx);
  std::array<int, 256> nonGlint{};
  const int below = std::min(static_cast<int>(std::ceil(glintThreshold)), 256);
  const int m = cross(ry + d, rx + d, ry, rx, below, nonGlint);
  int b = 255;
  if (m > 0) {
    for (int level = 0, running = 0; level < 256; ++level) {
      running += nonGlint[level];
      if (2 * running >= m) {
        b = level;
        break;
      }
    }
  }
  return a + (b - a) / 2;
}

}  // namespace vistrel
