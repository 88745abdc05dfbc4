// Corrects the found pupil's vertical centre from its dark contour: when the glints sit in the
// lower part of the pupil they cut into its outline, so the centre is taken from the contour's
// top and its width (a circle as high as it is wide) instead. With pupil radius measurement on
// (feature flag AC110) it also measures the radius from the contour's width.
//
// Threads: one refiner per eye channel, frame thread only. The point arrays are sized when the
// image scale changes, never while a frame is processed.
#pragma once

#include <vector>

#include "DarkContour.h"
#include "FeatureRecord.h"
#include "ImageProcError.h"
#include "ImageScales.h"
#include "ImageView.h"

namespace vistrel {

class PupilCentreRefiner {
 public:
  // Capacity (32 pi points per pixel of horizontal density) and the block size B (the number of
  // extreme points averaged). Fails with exit code 10 when B < 1 (a density below 0.5).
  ImageProcError Setup(const ImageScales& scales);

  // Refines `pupil` from the contour around (x, y) with threshold T. measureRadius: AC110 (the
  // radius first becomes -0.5, "unmeasured", and is measured when the contour passes). Returns
  // true when the radius was measured.
  bool Refine(const ImageView& image, int x, int y, int threshold, bool measureRadius,
              double glintMidYPix, FeatureRecord& pupil);

  int capacity() const { return capacity_; }
  int blockSize() const { return blockSize_; }
  int lastContourLength() const { return lastContourLength_; }

 private:
  ImageScales scales_;
  int capacity_ = 0;
  int blockSize_ = 0;
  int lastContourLength_ = 0;
  std::vector<ContourPoint> points_;
  std::vector<int> xs_;
  std::vector<int> ys_;
  std::vector<int> counts_;  // histogram of the contour's x or y values
};

// The pupil threshold after a found pupil (T the threshold of the search): halfway between a,
// the median of the pixels darker than T on a cross through the pupil's centre out to its radius
// (256 when there are none), and b, the median of the non-glint pixels (darker than the glint
// threshold) on the same cross's four arms from the pupil's edge to 2 mm (twice the rounded
// pixel density) beyond it, the pupil's own pixels left out (255 when there are none). The
// cross's lines are limited to the rows and columns strictly inside the search window.
int ComputePupilThreshold(const ImageView& image, const ImageScales& scales,
                          const FeatureRecord& pupil, double radiusMm, int threshold,
                          const PixelWindow& searchWindow, double glintThreshold);

}  // namespace vistrel
