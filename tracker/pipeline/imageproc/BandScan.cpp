// The band scan of the whole-image pupil search.
#include "BandScan.h"

#include "Rounding.h"

namespace vistrel {

void BandScan::Advance(double step, double densityY, int heightPix) {
  accumulator_ += step;
  top_ = Trunc(accumulator_ * densityY);
  // r is how many band steps fit between the band's next edge and the image's bottom, in mm; when
  // fewer than a quarter step remain, the band takes every remaining row.
  const double r = (heightPix * (1.0 / densityY) - (accumulator_ + step)) / step;
  bottom_ = r < 0.25 ? heightPix : Trunc((accumulator_ + step) * densityY);
  // At the last row the scan restarts above the top, alternately half a step and a whole step up.
  if (bottom_ >= heightPix - 1) {
    if (halfOffset_) {
      accumulator_ = -0.5 * step;
      halfOffset_ = false;
    } else {
      accumulator_ = -step;
      halfOffset_ = true;
    }
  }
}

}  // namespace vistrel
