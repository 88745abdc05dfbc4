// One scan direction of the pupil finder (along image rows, or along columns): the parameters in
// pixels of that direction and the symmetry-line tables of its 31 slopes, built whenever the
// image size or scale changes, so that a vote costs one table look-up per chord and slope.
#pragma once

#include <array>
#include <vector>

#include "ImageProcError.h"
#include "PupilParameters.h"

namespace vistrel {

class PupilScanGeometry {
 public:
  static constexpr int kSlopeCount = 31;
  static constexpr int kMaxTableLines = 5000;

  // alongDensity / acrossDensity: pixels per mm along and across the scan lines; lineLength and
  // lineCount: the image's extent along and across them. Fails with exit code 7 when the tables
  // would need more than 5000 lines.
  ImageProcError Build(const PupilParameters& params, double alongDensity, double acrossDensity,
                       int lineLength, int lineCount);

  // The vote bin of a chord whose midpoint (pixels along its line) lies on `line`, for slope k,
  // is Nearest(Entry(k, line) - VotePosition(midpoint)): the position in table steps is the
  // same for every slope.
  double VotePosition(double midpointPix) const { return midpointPix / tableStepPix; }
  // The entries are kept line by line, the 31 slopes of a line side by side (kEntryStride apart
  // from one line to the next), so that the passes of a vote over its slopes read the same few
  // lines' entries again instead of a new table row each: slope k's entry of `line` is
  // SlopeEntries(k)[line * kEntryStride].
  static constexpr int kEntryStride = 32;
  static_assert(kEntryStride >= kSlopeCount);
  const float* SlopeEntries(int slope) const { return tables_.data() + slope; }
  float Entry(int slope, int line) const {
    return tables_[static_cast<std::size_t>(line) * kEntryStride + slope];
  }
  // The position along the lines of the symmetry line of slope k and bin pair (bin, bin + 1) at
  // a (fractional) line.
  double SymmetryLineAt(int slope, int bin, double line) const;
  // Smallest vote bin and the number of bins any chord of the image can reach.
  int binMin() const { return binMin_; }
  int binCount() const { return binCount_; }

  double alongDensity = 1.0;
  double acrossDensity = 1.0;
  int lineLength = 0;
  int lineCount = 0;
  int longestChordPix = 0;
  int shortestChordPix = 0;  // also the edge window
  int trimGapLines = 0;
  int leastChordCount = 1;
  int tableStepPix = 1;
  double radiusStepAcrossPix = 0.0;  // the fit's centre step, pixels across the lines
  double tilt = 0.0;                 // t = tan(maximum tilt) x along / across density
  int tableLines = 0;                // n of the tables
  std::array<double, kSlopeCount> slopes{};
  std::array<double, kSlopeCount> anglesRad{};

 private:
  double tableOffset_ = 0.0;   // t x H / 4 + W + 1
  std::vector<float> tables_;  // max(n, lineCount) lines of kEntryStride entries
  int rowLength_ = 0;          // lines in the tables
  int binMin_ = 0;
  int binCount_ = 0;
};

}  // namespace vistrel
