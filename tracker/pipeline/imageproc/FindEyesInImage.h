// The whole-image eye search: when no eye channel tracks an eye, the whole frame is scanned
// along its rows for the signature of an eye lit by the illuminator (a short bright run, a short
// darker gap, a second short bright run). The middle hit in scan order proposes where the first
// channel's pupil search starts, and the grey-level histogram of a window around it proposes
// the pupil threshold.
#pragma once

#include <vector>

#include "ImageScales.h"
#include "ImageView.h"

namespace vistrel {

struct EyeSearchHit {
  int xPix = 0;
  int yPix = 0;
  int threshold = 0;  // 0 when the histogram gives none
};

// Scratch lists of the search, kept between calls so that a search allocates nothing once they
// have grown to the number of hits a frame has.
struct EyeSearchScratch {
  std::vector<int> gapStart;
  std::vector<int> secondRunStart;
  std::vector<int> row;
};

// True when a point and a threshold were found. Without any hit it returns false and leaves
// `hit` untouched; with a hit it always writes x and y, and writes the threshold (0 and false
// when the histogram has no dark peak and no level above it).
bool FindEyesInImage(const ImageView& image, const ImageScales& scales, EyeSearchHit& hit,
                     EyeSearchScratch& scratch);

}  // namespace vistrel
