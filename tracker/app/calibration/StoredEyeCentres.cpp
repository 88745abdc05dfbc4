// The eye centres stored before a calibration.
#include "StoredEyeCentres.h"

namespace vistrel {

StoredEyeCentres EyeCentresFromFrame(const SondrelFrameData& frame, double densityXPixPerMm,
                                     double densityYPixPerMm) {
  // A density of zero or less counts as 1 pix/mm, so pixel values pass through as millimetres.
  // With 2.0 pix/mm, a pupil at 100 pix becomes 50 mm.
  const double perPixX = 1.0 / (densityXPixPerMm > 0.0 ? densityXPixPerMm : 1.0);
  const double perPixY = 1.0 / (densityYPixPerMm > 0.0 ? densityYPixPerMm : 1.0);
  StoredEyeCentres centres;
  // Index 0 is the left eye and index 1 the right, matching the arrays in StoredEyeCentres.
  const SondrelEyeData* eyes[2] = {&frame.leftEye, &frame.rightEye};
  for (int eye = 0; eye < 2; ++eye) {
    centres.xMm[eye] = eyes[eye]->pupilXPix * perPixX;
    centres.yMm[eye] = eyes[eye]->pupilYPix * perPixY;
  }
  return centres;
}

}  // namespace vistrel
