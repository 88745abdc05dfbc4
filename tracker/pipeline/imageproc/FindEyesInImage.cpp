// The whole-image eye search: the row pattern of two glints and the threshold histogram.
#include "FindEyesInImage.h"

#include <algorithm>
#include <array>

#include "PixelSearch.h"
#include "Rounding.h"

namespace vistrel {
namespace {

enum class Stage { kFirstRun, kGap, kSecondRun };

// Threshold from the smoothed histogram: midway between the dark peak and the first level
// above it that is more frequent than the peak. 0 when either is missing.
int ThresholdFromWindow(const ImageView& image, int left, int top, int width, int height) {
  std::array<long, 256> bin{};
  for (int y = top; y < top + height; ++y) {
    const std::uint8_t* row = image.row(y);
    for (int x = left; x < left + width; ++x) ++bin[row[x]];
  }
  long maximum = 0;
  int peakLevel = 0;
  int darkPeak = -1;
  int above = -1;
  for (int i = 1; i <= 254; ++i) {
    bin[i] = (bin[i - 1] + bin[i] + bin[i + 1]) / 3;
    if (darkPeak < 0) {
      if (bin[i] > maximum) {
        maximum = bin[i];
        peakLevel = i;
      }
      if (maximum - bin[i] > 0.5 * maximum) darkPeak = peakLevel;
    } else if (bin[i] > bin[darkPeak]) {
      above = i;
      break;
    }
  }
  if (darkPeak < 0 || above < 0) return 0;
  return (darkPeak + above) / 2;
}

}  // namespace

bool FindEyesInImage(const ImageView& image, const ImageScales& scales, EyeSearchHit& hit,
                     EyeSearchScratch& scratch) {
  if (image.empty()) return false;
  const double dx = scales.densityXPixPerMm;
  const double dy = scales.densityYPixPerMm;
  const int lo = Trunc(0.3 * dx);
  const int hi = Trunc(2.0 * dx);
  const int gapMax = Trunc(4.0 * dx);
  scratch.gapStart.clear();
  scratch.secondRunStart.clear();
  scratch.row.clear();

  // The counters carry over from one row to the next; only the stage restarts.
  int run1 = 0;
  int run2 = 0;
  int gapLength = 0;
  long gapSum = 0;
  int gapStart = 0;
  int secondStart = 0;
  const int width = image.widthPix;
  for (int y = 0; y < image.heightPix; ++y) {
    const std::uint8_t* row = image.row(y);
    Stage stage = Stage::kFirstRun;
    int x = 0;
    while (x < width) {
      // Looking for a first run with nothing counted: pixels below 240 change nothing.
      if (stage == Stage::kFirstRun && run1 == 0) {
        x += FirstAtOrAbove(row + x, width - x, 240);
        if (x >= width) break;
      }
      const int p = row[x];
      if (p >= 240) {
        if (stage == Stage::kFirstRun) ++run1;
      } else if (stage == Stage::kFirstRun) {
        if (lo < run1 && run1 < hi) {
          stage = Stage::kGap;
          gapStart = x;
        }
        run1 = 0;
      }
      if (p <= 240) {
        if (stage == Stage::kGap) {
          ++gapLength;
          gapSum += p;
        }
      } else if (stage == Stage::kGap) {
        if (lo <= gapLength && gapLength <= gapMax) {
          stage = Stage::kSecondRun;
          secondStart = x;
        } else {
          gapLength = 0;
          gapSum = 0;
          stage = Stage::kFirstRun;
        }
      }
      if (p >= 240) {
        if (stage == Stage::kSecondRun) ++run2;
      } else if (stage == Stage::kSecondRun) {
        // A gap of no pixels has no mean grey value and is no gap.
        if (lo <= run2 && run2 <= hi && gapLength > 0 && gapSum < 125L * gapLength) {
          scratch.gapStart.push_back(gapStart);
          scratch.secondRunStart.push_back(secondStart);
          scratch.row.push_back(y);
        }
        gapSum = 0;
        run1 = 0;
        run2 = 0;
        gapLength = 0;
        stage = Stage::kFirstRun;
      }
      ++x;
    }
  }
  if (scratch.row.empty()) return false;

  const std::size_t middle = scratch.row.size() / 2;
  int x = (scratch.gapStart[middle] + scratch.secondRunStart[middle]) / 2;
  int y = scratch.row[middle];
  const int wx = Trunc(30.0 * dx);
  const int wy = Trunc(30.0 * dy);
  // Clamped so that the histogram window lies inside the image; an image smaller than the
  // window keeps the point on that axis and clips the window instead.
  if (image.heightPix - wy / 2 - 1 >= wy / 2)
    y = std::clamp(y, wy / 2, image.heightPix - wy / 2 - 1);
  if (width - wx / 2 - 1 >= wx / 2) x = std::clamp(x, wx / 2, width - wx / 2 - 1);
  hit.xPix = x;
  hit.yPix = y;
  const int ww = wx / 2;
  const int hh = wy / 2;
  const int left = std::max(x - ww / 2, 0);
  const int top = std::max(y - hh / 2, 0);
  const int right = std::min(x - ww / 2 + ww, width);
  const int bottom = std::min(y - hh / 2 + hh, image.heightPix);
  hit.threshold = ThresholdFromWindow(image, left, top, right - left, bottom - top);
  return hit.threshold != 0;
}

}  // namespace vistrel
