// The simulated device's eye finding.
#include "EyeMeasurer.h"

#include <algorithm>
#include <utility>

namespace sondrel2 {

EyeMeasurer::EyeMeasurer(double noiseFactor, std::uint64_t seed)
    : noiseFactor_(noiseFactor), random_(seed) {}

// With a factor of 0 or less no number is drawn, so the generator's sequence does not advance.
double EyeMeasurer::noise(double sigma) {
  if (noiseFactor_ <= 0) return 0;
  return normal_(random_) * sigma * noiseFactor_;
}

EyeMeasurement EyeMeasurer::measure(const SceneEye& eye, bool searched, bool inWindow) {
  EyeMeasurement m;
  // An unsearched eye keeps the default status Sondrel_EYE_NOT_SEARCHED. Each later check returns
  // NOT_FOUND unless it sets another status first.
  if (!searched) return m;
  m.status = Sondrel_EYE_NOT_FOUND;
  if (!eye.inFrame || !inWindow) return m;
  if (!eye.open) {
    m.status = Sondrel_EYE_CLOSED;
    return m;
  }
  if (!eye.glintVisible[0] || !eye.glintVisible[1]) return m;
  // The drop-out chance never exceeds the base rate: a factor of 0.5 gives 0.25 %, and a factor of
  // 2 gives 0.5 %.
  if (noiseFactor_ > 0 && uniform_(random_) < kDropOutRate * std::min(noiseFactor_, 1.0)) return m;
  m.status = Sondrel_EYE_TRACKED;
  m.pupil = {eye.pupil.x + noise(kPupilSigmaPix), eye.pupil.y + noise(kPupilSigmaPix)};
  m.pupilDiameterPix = std::max(0.0, eye.pupilDiameterPix + noise(kDiameterSigmaPix));
  m.glint1 = {eye.glints[0].x + noise(kGlintSigmaPix), eye.glints[0].y + noise(kGlintSigmaPix)};
  m.glint2 = {eye.glints[1].x + noise(kGlintSigmaPix), eye.glints[1].y + noise(kGlintSigmaPix)};
  // Noise can reorder glints that are nearly level, so they are swapped to keep glint1 the one
  // further left.
  if (m.glint2.x < m.glint1.x) std::swap(m.glint1, m.glint2);
  return m;
}

}  // namespace sondrel2
