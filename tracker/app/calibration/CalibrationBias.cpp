// The bias click of the calibration update.
#include "app/calibration/CalibrationBias.h"

#include <cmath>

namespace vistrel {

int OddDiameterPix(double diameterPix) {
  const int truncated = static_cast<int>(diameterPix);
  return truncated % 2 == 0 ? truncated + 1 : truncated;
}

bool ApplyBiasClick(CalibrationEngine& engine, LPoint clickPix, LPoint centrePix,
                    double acceptRadiusPix, const std::filesystem::path& calibrationFile) {
  const std::int32_t dx = clickPix.x - centrePix.x;
  const std::int32_t dy = clickPix.y - centrePix.y;
  if (std::hypot(static_cast<double>(dx), static_cast<double>(dy)) > acceptRadiusPix) return false;
  engine.UpdateBias(dx, dy);
  engine.WriteData(calibrationFile);
  return true;
}

}  // namespace vistrel
