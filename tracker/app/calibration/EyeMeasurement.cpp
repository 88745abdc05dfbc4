// The Calibrate command's eye radii (see EyeMeasurement.h).
#include "EyeMeasurement.h"

#include "Sondrel2Binding.h"

namespace vistrel {

std::optional<EyeRadiiCm> MeasureEyeRadii(Sondrel2Binding& binding, double userDistanceCm) {
  // Each missing piece yields no value, so the caller keeps the radii already in use.
  if (!binding.isBound()) return std::nullopt;
  const auto measure = binding.entries().SondrelDevice_CalibrateEyeRadius;
  if (measure == nullptr) return std::nullopt;
  float leftCm = 0.0f;
  float rightCm = 0.0f;
  // A non-zero result counts as failure, and the zero-initialised radii are discarded.
  if (measure(binding.device(), static_cast<float>(userDistanceCm), &leftCm, &rightCm) != 0) {
    return std::nullopt;
  }
  // The library's float radii are widened to double.
  return EyeRadiiCm{leftCm, rightCm};
}

void ApplyEyeRadii(const EyeRadiiCm& radii, LiveOptions& options) {
  options.CustomParams_EyeRadiusLeft = radii.leftCm;
  options.CustomParams_EyeRadiusRight = radii.rightCm;
}

}  // namespace vistrel
