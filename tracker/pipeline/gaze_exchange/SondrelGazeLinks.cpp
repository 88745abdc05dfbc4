// The frame results' links to the exchange library (see SondrelGazeLinks.h).
#include "SondrelGazeLinks.h"

#include <SondrelAPI.h>

namespace vistrel {

bool SondrelGazeCalibration::LeftValid() { return Calibrate_CurrentLeftValid(); }
bool SondrelGazeCalibration::RightValid() { return Calibrate_CurrentRightValid(); }

void SondrelGazeCalibration::InterpolateLeft(double x, double y, std::int32_t& xPix,
                                             std::int32_t& yPix) {
  ::InterpolateLeft(x, y, xPix, yPix);
}

void SondrelGazeCalibration::InterpolateRight(double x, double y, std::int32_t& xPix,
                                              std::int32_t& yPix) {
  ::InterpolateRight(x, y, xPix, yPix);
}

bool ReadClientSwitches(ClientSwitchReader::Switches& lines) {
  return GetCustomGPIO(lines[0], lines[1], lines[2]);
}

bool SondrelOutputLinePort::ClientValues(bool& line1, bool& line2, bool& line3) {
  const ClientSwitchReader::Switches lines = switches_.Values(kClientSwitchWait);
  line1 = lines[0];
  line2 = lines[1];
  line3 = lines[2];
  return true;
}

ClickRegistration SondrelClickRegistration::Read() {
  ClickRegistration r;
  GetRegisteredClickEvent(r.window, r.singleClickMessage, r.doubleClickMessage);
  return r;
}

}  // namespace vistrel
