// Per-eye processing: search, threshold adaptation, centre refinement, eye vector and gaze.
#include "EyeChannel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Rounding.h"

namespace vistrel {

EyeChannel::EyeChannel(ProcessClock& clock, ProcessingThrottle& throttle,
                       CalibrationLink& calibration, SharedEyeState& shared)
    : pupilFinder(throttle), clock_(clock), calibration_(calibration), shared_(shared) {}

ImageProcError EyeChannel::Init(const PupilParameters& pupilParams,
                                const GlintParameters& glintParams) {
  glintFinder.Init(glintParams);
  const ImageProcError e = pupilFinder.BuildRadiusTables(pupilParams);
  if (!e.ok()) return e;
  // The threshold starts at the rotation's entry for its initial index.
  if (pupilFinder.threshold() == 0) pupilFinder.SetThreshold(rotationThreshold());
  return {};
}

ImageProcError EyeChannel::SetupImageScales(const ImageScales& scales) {
  scales_ = scales;
  ImageProcError e = pupilFinder.ScalePupilParameters(scales);
  if (!e.ok()) return e;
  glintFinder.SetupForImageSize(scales);
  return refiner.Setup(scales);
}

double& EyeChannel::SideLastFoundMs() {
  return side == kRightEye ? shared_.rightLastFoundMs : shared_.leftLastFoundMs;
}

void EyeChannel::Predict(double frameTimeMs) {
  const double previous = pupil.previousFrameTimeMs;
  if (frameTimeMs == 0.0 || previous == 0.0) {
    pupil.predictedDxPix = 0.0;
    pupil.predictedDyPix = 0.0;
    return;
  }
  // A clock that jumped back by 300 ms or more keeps the last prediction.
  if (previous - frameTimeMs >= 300.0) return;
  const double dt = frameTimeMs - previous;
  const double limitX = Nearest(scales_.densityXPixPerMm * predictionLimitMm);
  const double limitY = Nearest(scales_.densityYPixPerMm * predictionLimitMm);
  pupil.predictedDxPix = std::clamp(dt * pupil.velocityXPixPerMs, -limitX, limitX);
  pupil.predictedDyPix = std::clamp(dt * pupil.velocityYPixPerMs, -limitY, limitY);
}

int EyeChannel::AdaptedThreshold(const EyeFrameContext& frame) const {
  const double r = pupilFinder.radiusMm(
      std::clamp(pupil.radiusIndex, 0, std::max(pupilFinder.radiusCount() - 1, 0)));
  return ComputePupilThreshold(frame.image, frame.scales, pupil, r, pupilFinder.threshold(),
                               pupilFinder.searchWindow(), pupilFinder.parameters().glintThreshold);
}

void EyeChannel::DecideSideByColumns(const EyeFrameContext& frame) {
  const ImageView& im = frame.image;
  const double dx = frame.scales.densityXPixPerMm;
  const int h = Trunc(eyeColumnHeightMm * frame.scales.densityYPixPerMm);
  const int top = std::clamp(Trunc(pupil.yPix) - h / 2, 0, im.heightPix - 1);
  const int bottom = std::min(top + h - 1, im.heightPix - 1);
  const int xRight = std::clamp(Trunc(pupil.xPix + 62.5 * dx), 0, im.widthPix - 1);
  const int xLeft = std::clamp(Trunc(pupil.xPix - 62.5 * dx), 0, im.widthPix - 1);
  const int rows = bottom - top + 1;
  if (rows <= 0) return;
  long sumRight = 0;
  long sumLeft = 0;
  for (int y = top; y <= bottom; ++y) {
    sumRight += im.at(xRight, y);
    sumLeft += im.at(xLeft, y);
  }
  sideCandidate = sumRight / rows > sumLeft / rows ? kRightEye : kLeftEye;
}

int EyeChannel::PairedEntry(const EyeFrameContext& frame) {
  const double dx = frame.scales.densityXPixPerMm;
  const double dy = frame.scales.densityYPixPerMm;
  for (int i = 0; i < pairCount; ++i) {
    for (int j = i + 1; j < pairCount; ++j) {
      const double ddx = (pairs[i].pupil.xPix - pairs[j].pupil.xPix) / dx;
      const double ddy = (pairs[i].pupil.yPix - pairs[j].pupil.yPix) / dy;
      const double d = std::hypot(ddx, ddy);
      if (d > 40.0 && d < kMaxEyePairDistanceMm &&
          std::atan2(std::fabs(ddy), std::fabs(ddx)) < 0.7853981633973) {
        sideCandidate = ddx > 0.0 ? kLeftEye : kRightEye;
        pairingDecided = true;
        shared_.candidateInterPupilDistancePix = dx * d;
        return i;
      }
    }
  }
  return 0;
}

bool EyeChannel::SearchEye(const EyeFrameContext& frame, bool refine, int threshold) {
  pupilFinder.SetThreshold(threshold);
  PupilSearchRequest request;
  request.refine = refine;
  request.channelState = state;
  request.searchMode = searchMode;
  request.centreXPix = searchCentreXPix;
  request.centreYPix = searchCentreYPix;
  request.offsetXPix = pupil.predictedDxPix;
  request.offsetYPix = pupil.predictedDyPix;
  request.bandTopRow = frame.bandTopRow;
  request.bandBottomRow = frame.bandBottomRow;
  const double t0 = clock_.NowMs();
  pupilFinder.FindPupil(frame.image, request);
  pupilSearchMs = clock_.NowMs() - t0;

  // Best score first; the first of equal scores moves ahead.
  const int n = pupilFinder.candidateCount();
  PupilCandidate* c = pupilFinder.candidates();
  for (int i = 0; i < n; ++i) {
    int best = i;
    for (int j = i + 1; j < n; ++j) {
      if (c[j].score > c[best].score) best = j;
    }
    std::swap(c[i], c[best]);
  }

  pairCount = 0;
  const bool wholeImage = searchMode == 3 || searchMode == 4;
  for (int i = 0; i < n && pairCount < kMaxPairs; ++i) {
    if (glintFinder.FindGlints(frame.image, c[i].xPix, c[i].yPix) != 2) continue;
    const FeatureRecord& a = glintFinder.candidate(0);
    const FeatureRecord& b = glintFinder.candidate(1);
    EyePairEntry& e = pairs[pairCount++];
    e.candidate = c[i];
    e.pupil = FeatureRecord{};
    e.pupil.xPix = c[i].xPix;
    e.pupil.yPix = c[i].yPix;
    e.pupil.score = c[i].score;
    e.pupil.radiusIndex = c[i].radiusIndex;
    e.pupil.radiusMm = c[i].radiusMm;
    e.glint1 = a.xPix <= b.xPix ? a : b;
    e.glint2 = a.xPix <= b.xPix ? b : a;
    if (!wholeImage) break;
  }
  if (pairCount == 0) return false;

  takenPair = wholeImage && pairCount >= 2 ? PairedEntry(frame) : 0;
  const EyePairEntry& e = pairs[takenPair];
  candidate = e.candidate;
  pupil.xPix = e.pupil.xPix;
  pupil.yPix = e.pupil.yPix;
  pupil.score = e.pupil.score;
  pupil.radiusIndex = e.pupil.radiusIndex;
  pupil.radiusMm = e.pupil.radiusMm;
  glint1 = e.glint1;
  glint2 = e.glint2;
  if (!sideEstablished && !pairingDecided) DecideSideByColumns(frame);
  return true;
}

void EyeChannel::Process(const EyeFrameContext& frame, bool refined) {
  const double start = clock_.NowMs();
  const double now = start;
  if (firstCall) {
    lastFoundMs = now - lostTimeoutMs - 1.0;
    firstCall = false;
  }
  if (now - lastFoundMs > lostTimeoutMs) state = kEyeLost;
  Predict(frame.frameTimeMs);

  int t = pupilFinder.threshold();
  bool found = false;
  struct Saved {
    FeatureRecord pupil, glint1, glint2;
    PupilCandidate candidate;
    std::int32_t sideCandidate;
    bool sideEstablished, pairingDecided;
    double ipd;
  };
  auto save = [&] {
    return Saved{
        pupil,         glint1,          glint2,         candidate,
        sideCandidate, sideEstablished, pairingDecided, shared_.candidateInterPupilDistancePix};
  };
  auto restore = [&](const Saved& s) {
    pupil = s.pupil;
    glint1 = s.glint1;
    glint2 = s.glint2;
    candidate = s.candidate;
    sideCandidate = s.sideCandidate;
    sideEstablished = s.sideEstablished;
    pairingDecided = s.pairingDecided;
    shared_.candidateInterPupilDistancePix = s.ipd;
  };

  if (fixedThresholdFlag) {
    found = SearchEye(frame, false, fixedThreshold);
  } else if (!refined) {
    found = SearchEye(frame, false, t);
    if (found) {
      t = AdaptedThreshold(frame);
      SideLastFoundMs() = now;
    } else {
      const bool retry = (side == kLeftEye && now - shared_.leftLastFoundMs > 100.0) ||
                         (side == kRightEye && now - shared_.rightLastFoundMs > 100.0) ||
                         side == kSideUndetermined;
      if (retry) {
        const int rotated = rotationThreshold();
        found = SearchEye(frame, false, rotated);
        if (found) {
          t = rotated;
          const Saved saved = save();
          const int t2 = AdaptedThreshold(frame);
          if (SearchEye(frame, true, t2) && pupil.score > saved.pupil.score) {
            t = t2;
          } else {
            restore(saved);
          }
        }
      }
    }
  } else {
    found = SearchEye(frame, false, t);
    if (found) {
      const Saved saved = save();
      const int t2 = AdaptedThreshold(frame);
      if (SearchEye(frame, false, t2) && pupil.score > saved.pupil.score) {
        t = t2;
      } else {
        restore(saved);
      }
    } else if (state == kEyeSearching) {
      t = rotationThreshold();
    }
  }
  if (!fixedThresholdFlag) pupilFinder.SetThreshold(t);
  retryFlag = false;

  calibrationData.left.valid = false;
  calibrationData.right.valid = false;
  if (found) {
    const int threshold = fixedThresholdFlag ? fixedThreshold : t;
    glintMidYPix = (glint1.yPix + glint2.yPix) / 2.0;
    if (refiner.Refine(frame.image, Trunc(pupil.xPix), Trunc(pupil.yPix), threshold,
                       frame.measurePupilRadius, glintMidYPix, pupil)) {
      ++radiusMeasurements;
    }
    const double distance = glint2.xPix - glint1.xPix;
    const double midX = (glint1.xPix + glint2.xPix) / 2.0;
    const double vx = (pupil.xPix - midX) / distance;
    const double vy = (pupil.yPix - glintMidYPix) / distance;
    // Two glints in one column give no eye vector: the eye counts as not found.
    if (distance > 0.0 && std::isfinite(vx) && std::isfinite(vy)) {
      glintDistancePix = distance;
      glintMidXPix = midX;
      eyeVectorX = vx;
      eyeVectorY = vy;
      state = kEyeFound;
      lastFoundMs = now;
      pupilFinder.SetPreviousRadiusIndex(pupil.radiusIndex);
      if (side == kLeftEye) calibrationData.left = {eyeVectorX, eyeVectorY, true, {}};
      if (side == kRightEye) calibrationData.right = {eyeVectorX, eyeVectorY, true, {}};
    } else {
      found = false;
    }
  }
  if (!found && state == kEyeFound) state = kEyeSearching;

  calibration_.SendImageData(calibrationData);
  pupil.previousFrameTimeMs = frame.frameTimeMs;

  if (state == kEyeFound) {
    const double dt = frame.frameTimeMs - previousPupil.previousFrameTimeMs;
    if (frame.frameTimeMs != 0.0 && previousPupil.previousFrameTimeMs != 0.0 && dt != 0.0) {
      pupil.velocityXPixPerMs = (pupil.xPix - previousPupil.xPix) / dt;
      pupil.velocityYPixPerMs = (pupil.yPix - previousPupil.yPix) / dt;
    } else {
      pupil.velocityXPixPerMs = 0.0;
      pupil.velocityYPixPerMs = 0.0;
    }
    previousGazeXPix = gazeXPix;
    previousGazeYPix = gazeYPix;
    previousPupil = pupil;
    std::int32_t gx = 0;
    std::int32_t gy = 0;
    if (side == kLeftEye) {
      calibration_.InterpolateLeft(eyeVectorX, eyeVectorY, gx, gy);
    } else if (side == kRightEye) {
      calibration_.InterpolateRight(eyeVectorX, eyeVectorY, gx, gy);
    }
    if (side == kLeftEye || side == kRightEye) {
      gazeXPix = gx;
      gazeYPix = gy;
    }
  }
  if (state == kEyeLost) pupil.previousFrameTimeMs = 0.0;
  processMs = clock_.NowMs() - start;
}

}  // namespace vistrel
