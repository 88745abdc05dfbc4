// The frame results' links to the exchange library (see SondrelGazeLinks.h).
#include "SondrelGazeLinks.h"

#include <SondrelAPI.h>

namespace vistrel {

bool SondrelGazeCalibration::LeftValid() { return Calibrate_CurrentLeftValid(); }
bool SondrelGazeCalibration::RightValid() { return Calibrate_CurrentRightValid(); }

// The leading :: reaches the library's free function rather than this member of the same name.
void SondrelGazeCalibration::InterpolateLeft(double x, double y, std::int32_t& xPix,
                                             std::int32_t& yPix) {
  ::InterpolateLeft(x, y, xPix, yPix);
}

void SondrelGazeCalibration::InterpolateRight(double x, double y, std::int32_t& xPix,
                                              std::int32_t& yPix) {
  ::InterpolateRight(x, y, xPix, yPix);
}

bool SondrelOutputLinePort::ClientValues(bool& line1, bool& line2, bool& line3) {
  // When the library read fails, all three lines are turned off; the call itself always reports
  // true.
  if (!GetCustomGPIO(line1, line2, line3)) line1 = line2 = line3 = false;
  return true;
}

ClickRegistration SondrelClickRegistration::Read() {
  ClickRegistration r;
  // Every field of r starts at its default before the library fills it.
  GetRegisteredClickEvent(r.window, r.singleClickMessage, r.doubleClickMessage);
  return r;
}

}  // namespace vistrel
