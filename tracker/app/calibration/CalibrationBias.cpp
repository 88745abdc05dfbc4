// The bias click of the calibration update.
#include "CalibrationBias.h"

#include "UserCalibrations.h"

namespace vistrel {

// Examples: 29.7 truncates to 29, which stays odd; 30.2 truncates to 30, which becomes 31.
int OddDiameterPix(double diameterPix) {
  const int truncated = static_cast<int>(diameterPix);
  return truncated % 2 == 0 ? truncated + 1 : truncated;
}

// The bias is moved before the save and stays moved when SaveOwn fails. The result is only whether
// the file was written.
bool ApplyBiasClick(CalibrationEngine& engine, LPoint clickPix, LPoint centrePix,
                    const UserCalibrations& calibrations, const std::string& user) {
  engine.UpdateBias(clickPix.x - centrePix.x, clickPix.y - centrePix.y);
  return calibrations.SaveOwn(user);
}

// Example: centre x 960, gaze x 912, width 1920 gives (960 - 912) * 100 / 1920 = 2.5 percent. Eyes
// without a gaze point are skipped, so the result holds zero, one or two entries.
std::vector<DeviceEyeBias> DeviceEyeBiases(LPoint centrePix,
                                           const std::array<std::optional<LPoint>, 2>& eyeGazePix,
                                           LPoint screenSizePix) {
  std::vector<DeviceEyeBias> biases;
  if (screenSizePix.x <= 0 || screenSizePix.y <= 0) return biases;
  for (int eye = 0; eye < 2; ++eye) {
    const std::optional<LPoint>& gaze = eyeGazePix[static_cast<std::size_t>(eye)];
    if (!gaze) continue;
    biases.push_back({eye, static_cast<float>((centrePix.x - gaze->x) * 100.0 / screenSizePix.x),
                      static_cast<float>((centrePix.y - gaze->y) * 100.0 / screenSizePix.y)});
  }
  return biases;
}

}  // namespace vistrel
