// The simulated device's eye finding: what it reports of each eye given the truth of the scene,
// as a real tracker's measurement would be: the pupil centre, diameter and glints with a little
// noise, an occasional drop-out, nothing for an eye that is closed, out of view, outside the
// tracking window or not searched. Used by one device's frame thread.
#pragma once

#include <random>

#include "EyeMeasurement.h"
#include "SceneSource.h"

namespace sondrel2 {

class EyeMeasurer {
 public:
  // noiseFactor scales the noise and the drop-out rate; 0 reports the truth exactly.
  explicit EyeMeasurer(double noiseFactor, std::uint64_t seed);

  EyeMeasurement measure(const SceneEye& eye, bool searched, bool inWindow);

  static constexpr double kPupilSigmaPix = 0.12;
  static constexpr double kDiameterSigmaPix = 0.2;
  static constexpr double kGlintSigmaPix = 0.08;
  static constexpr double kDropOutRate = 0.005;

 private:
  double noise(double sigma);

  double noiseFactor_;
  std::mt19937_64 random_;
  std::normal_distribution<double> normal_{0.0, 1.0};
  std::uniform_real_distribution<double> uniform_{0.0, 1.0};
};

}  // namespace sondrel2
