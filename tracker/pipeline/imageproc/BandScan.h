// The band of image rows the pupil finder searches for bright pixels in search mode 3 while no
// eye is tracked: it moves down the image one band step at a time and restarts at the top,
// alternately offset by half a step, so that successive passes cover the rows between.
#pragma once

namespace vistrel {

class BandScan {
 public:
  // Moves the band one step (stepMm) down an image of heightPix rows at densityY pixels a mm.
  void Advance(double stepMm, double densityY, int heightPix);

  int topRow() const { return top_; }
  int bottomRow() const { return bottom_; }
  double accumulatorMm() const { return accumulator_; }

 private:
  double accumulator_ = 0.0;
  bool halfOffset_ = false;  // the direction flag
  int top_ = 0;
  int bottom_ = 0;
};

}  // namespace vistrel
