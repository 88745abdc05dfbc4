// The pupil finder's per-direction pixel parameters and symmetry-line tables.
#include "PupilScanGeometry.h"

#include <algorithm>
#include <cmath>

#include "Rounding.h"

namespace vistrel {

ImageProcError PupilScanGeometry::Build(const PupilParameters& params, double along, double across,
                                        int length, int count) {
  alongDensity = along;
  acrossDensity = across;
  lineLength = length;
  lineCount = count;
  longestChordPix = Nearest(params.longestChordMm * along);
  shortestChordPix = Nearest(params.shortestChordMm * along);
  trimGapLines = Nearest(params.trimGapMm * across);
  const int step = std::max(params.lineStep, 1);
  leastChordCount = std::max(Nearest(params.leastChordLengthMm * across) / step, 1);
  tableStepPix = std::max(Nearest(params.tableStepMm * along), 1);
  radiusStepAcrossPix = params.radiusStepMm * across;

  const double s = tableStepPix;
  tilt = std::tan(params.maxTiltDeg * M_PI / 180.0) * (along / across);
  const double n = std::ceil((tilt * count / 2.0 + length) / s);
  if (!(n <= kMaxTableLines)) return kSlopeTableTooLarge;
  tableLines = static_cast<int>(n);
  tableOffset_ = tilt * count / 4.0 + length + 1.0;
  for (int k = 0; k < kSlopeCount; ++k) {
    slopes[k] = -tilt / 2.0 + k * tilt / 30.0;
    anglesRad[k] = -std::atan(slopes[k] * (along / across));
  }
  // Lines beyond n (an image much longer across than along its lines) get entries too, so that
  // every line of the image has one.
  rowLength_ = std::max(tableLines, count);
  tables_.assign(static_cast<std::size_t>(kEntryStride) * rowLength_, 0.0f);
  double lo = 0.0;
  double hi = 0.0;
  const int half = tableLines / 2;
  for (int k = 0; k < kSlopeCount; ++k) {
    for (int i = 0; i < rowLength_; ++i) {
      const double v = ((i - half) * slopes[k] + tableOffset_) / s;
      tables_[static_cast<std::size_t>(i) * kEntryStride + k] = static_cast<float>(v);
      if ((k == 0 && i == 0) || v < lo) lo = v;
      if ((k == 0 && i == 0) || v > hi) hi = v;
    }
  }
  // A midpoint lies within about one pixel of its line; the margin covers the rest.
  binMin_ = static_cast<int>(std::floor(lo - (length + 2.0) / s)) - 2;
  binCount_ = static_cast<int>(std::ceil(hi + 2.0 / s)) + 3 - binMin_;
  return {};
}

double PupilScanGeometry::SymmetryLineAt(int slope, int bin, double line) const {
  const int half = tableLines / 2;
  return (line - half) * slopes[slope] + tableOffset_ - tableStepPix * (bin + 0.5);
}

}  // namespace vistrel
