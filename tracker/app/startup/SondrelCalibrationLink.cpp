// The calibration link over the exchange library's exports.
#include "SondrelCalibrationLink.h"

#include <SondrelAPI.h>

namespace vistrel {

// Each method forwards its arguments unchanged to the exchange library's export for the same
// purpose, so the image processor sees only the CalibrationLink interface.
void SondrelCalibrationLink::SendImageData(const CalibrationImageData& data) {
  Calibrate_SendImageData(data);
}

bool SondrelCalibrationLink::CalibrationActive() { return Calibrate_CalibrationActive(); }

// The global-scope qualifier is needed here. Without it, the unqualified name would find this
// member and call itself.
void SondrelCalibrationLink::InterpolateLeft(double x, double y, std::int32_t& xPix,
                                             std::int32_t& yPix) {
  ::InterpolateLeft(x, y, xPix, yPix);
}

void SondrelCalibrationLink::InterpolateRight(double x, double y, std::int32_t& xPix,
                                              std::int32_t& yPix) {
  ::InterpolateRight(x, y, xPix, yPix);
}

// Both sizes are the display's, in pixels.
std::int32_t SondrelCalibrationLink::ScreenWidthPix() { return Display_GetSizeXPix(); }

std::int32_t SondrelCalibrationLink::ScreenHeightPix() { return Display_GetSizeYPix(); }

}  // namespace vistrel
