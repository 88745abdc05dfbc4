// The pupil finder's circle fit over a candidate's member chords: the trial centre and radius
// whose annulus holds the most chord ends, and the ends that lie on the circle kept (how many,
// and the largest gap between their lines).
#pragma once

#include <cstddef>

#include "PupilScanGeometry.h"
#include "PupilVectorKernels.h"

namespace vistrel {

// The most radii a fit tries.
inline constexpr int kPupilFitMaxRadii = 100;

// The trial centres: across = midLine + j x step for j = -k..k, each on the candidate's symmetry
// line (along = geometry.SymmetryLineAt(slope, bin, across)).
struct PupilFitCentres {
  const PupilScanGeometry* geometry = nullptr;
  int slope = 0;
  int bin = 0;
  double midLine = 0.0;
  double step = 0.0;
  int k = 0;
};

// The annuli of the radii tried, as bounds of squared distances (mm^2), and mm per pixel along
// (ia) and across (ic) the lines.
struct PupilFitAnnuli {
  const double* lo2 = nullptr;
  const double* hi2 = nullptr;
  int radii = 0;
  double ia = 1.0;
  double ic = 1.0;
};

struct PupilFitCircle {
  int count = -1;  // ends within its annulus
  int radius = 0;  // index of its annulus
  double acrossPix = 0.0;
  double alongPix = 0.0;
};

// The circle whose annulus holds the most ends of the n members in `points` (their squared
// distances as CountEndsInAnnuli computes them), the last tried of those when several hold as
// many: the centres from j = -k up, each centre's radii in order. Without any centre tried
// (k < 0) the count is -1 and the centre (midLine, 0).
PupilFitCircle BestFitCircle(const PupilFitPoints& points, std::size_t n,
                             const PupilFitCentres& centres, const PupilFitAnnuli& annuli);

// The ends of the n members in `points` whose distance from (along, across), as std::hypot gives
// it in mm, lies within [lo, hi]: how many, and the largest step from the line of one such end to
// the line of the next, in member order (0 where there are fewer than two, and never below 0).
struct PupilCirclePoints {
  int count = 0;
  double largestGapLines = 0.0;
};
PupilCirclePoints PointsOnCircle(const PupilFitPoints& points, std::size_t n, double along,
                                 double across, double ia, double ic, double lo, double hi);

}  // namespace vistrel
