// Per-eye processing of one frame: search, threshold adaptation, centre refinement, eye vector
// and gaze.
#include "EyeChannel.h"

#include <algorithm>
#include <span>

#include "EyeMotion.h"
#include "Rounding.h"

namespace vistrel {

// The clock, calibration link and shared state are held by reference, so they must outlive the
// channel.
EyeChannel::EyeChannel(ProcessClock& clock, ProcessingThrottle& throttle,
                       CalibrationLink& calibration, SharedEyeState& shared)
    : pupilFinder(throttle), clock_(clock), calibration_(calibration), shared_(shared) {}

ImageProcError EyeChannel::Init(const PupilParameters& pupilParams,
                                const GlintParameters& glintParams) {
  glintFinder.Init(glintParams);
  // A radius-table error returns before the threshold is seeded from the rotation.
  const ImageProcError e = pupilFinder.BuildRadiusTables(pupilParams);
  if (!e.ok()) return e;
  // The threshold starts at the rotation's entry for its initial index.
  if (pupilFinder.threshold() == 0) pupilFinder.SetThreshold(rotationThreshold());
  return {};
}

ImageProcError EyeChannel::SetupImageScales(const ImageScales& scales) {
  // Stored first because each frame's prediction reads scales_. A pupil-scaling error stops before
  // the glint finder and refiner are set up, and the refiner's outcome is the call's outcome.
  scales_ = scales;
  ImageProcError e = pupilFinder.ScalePupilParameters(scales);
  if (!e.ok()) return e;
  glintFinder.SetupForImageSize(scales);
  return refiner.Setup(scales);
}

void EyeChannel::StartFrame() {
  result.sideCandidate = kSideUndetermined;
  result.pairingDecided = false;
}

// Zeroing previousFrameTimeMs makes the next prediction and velocity zero, because both return
// zero when a frame time is 0.
void EyeChannel::ForgetImagePositions() {
  track.state = kEyeLost;
  track.sideEstablished = false;
  for (FeatureRecord* r : {&track.pupil, &track.previousPupil}) {
    r->xPix = 0.0;
    r->yPix = 0.0;
    r->velocityXPixPerMs = 0.0;
    r->velocityYPixPerMs = 0.0;
    r->previousFrameTimeMs = 0.0;
    r->predictedDxPix = 0.0;
    r->predictedDyPix = 0.0;
  }
}

void EyeChannel::Process(const EyeFrameContext& frame, const EyeSearchTarget& target,
                         bool refined) {
  const double start = clock_.NowMs();
  // One clock reading serves the whole frame, so the timeout check and the found time agree.
  const double now = start;
  result.target = target;
  if (track.firstCall) {
    // A channel starts lost.
    track.lastFoundMs = now - settings.lostTimeoutMs - 1.0;
    track.firstCall = false;
  }
  // Only this timeout makes an eye lost. A failed search of a found eye only downgrades it to
  // searching.
  if (now - track.lastFoundMs > settings.lostTimeoutMs) track.state = kEyeLost;
  // This uses the frame time stored at the end of the previous call. After a lost frame that time
  // is 0, so the step is zero.
  const PixelOffset step =
      PredictPupilDisplacement(track.pupil, frame.frameTimeMs, scales_, settings.predictionLimitMm);
  track.pupil.predictedDxPix = step.xPix;
  track.pupil.predictedDyPix = step.yPix;

  // Fixed mode never adapts. Refined mode searches again on every found frame. The default adapts
  // once found and retries a lost eye at the rotation's threshold.
  const ThresholdSearch search = settings.fixedThresholdFlag ? SearchAtFixedThreshold(frame, target)
                                 : refined                   ? SearchAndAdaptRefined(frame, target)
                                                             : SearchAndAdapt(frame, target, now);
  // The returned threshold becomes the finder's threshold for the next frame. In fixed mode
  // SearchEye has already set the fixed value.
  if (!settings.fixedThresholdFlag) pupilFinder.SetThreshold(search.threshold);

  // Both halves are invalidated first, so a frame that finds nothing sends invalid data.
  // MeasureEye validates only its own side's half.
  result.calibrationData.left.valid = false;
  result.calibrationData.right.valid = false;
  // MeasureEye runs only after a successful search, and it can still fail when the glints give no
  // eye vector.
  const bool found = search.found && MeasureEye(frame, search.threshold, now);
  if (!found && track.state == kEyeFound) track.state = kEyeSearching;
  calibration_.SendImageData(result.calibrationData);

  // Stored before FollowFoundEye, so PupilVelocity measures from the last found frame's time,
  // which previousPupil carries.
  track.pupil.previousFrameTimeMs = frame.frameTimeMs;
  if (track.state == kEyeFound) FollowFoundEye(frame.frameTimeMs);
  // Zeroing the time here makes the next frame predict no step.
  if (track.state == kEyeLost) track.pupil.previousFrameTimeMs = 0.0;
  result.processMs = clock_.NowMs() - start;
}

EyeChannel::ThresholdSearch EyeChannel::SearchAtFixedThreshold(const EyeFrameContext& frame,
                                                               const EyeSearchTarget& target) {
  const int t = settings.fixedThreshold;
  // The fixed threshold is reported whether or not an eye was found.
  const std::optional<SearchOutcome> found = SearchEye(frame, target, false, t);
  if (found) Adopt(*found, frame);
  return {found.has_value(), t};
}

EyeChannel::ThresholdSearch EyeChannel::SearchAndAdapt(const EyeFrameContext& frame,
                                                       const EyeSearchTarget& target,
                                                       double nowMs) {
  const int t = pupilFinder.threshold();
  if (const std::optional<SearchOutcome> found = SearchEye(frame, target, false, t)) {
    Adopt(*found, frame);
    // Only an eye of a known side counts as that side found: the retry of a channel of the other
    // side must not wait for an eye that may be its own.
    if (track.side == kLeftEye) shared_.leftLastFoundMs = nowMs;
    if (track.side == kRightEye) shared_.rightLastFoundMs = nowMs;
    // The adapted threshold of the found eye becomes the next frame's threshold.
    return {true, AdaptedThreshold(frame)};
  }
  // While a retry is not due, the current threshold stays.
  if (!RetryDue(nowMs)) return {false, t};

  // A retry at the rotation's threshold, then a refined search at the threshold it suggests,
  // which is kept only when it scores higher.
  const int rotated = rotationThreshold();
  const std::optional<SearchOutcome> retried = SearchEye(frame, target, false, rotated);
  // A failed retry reports the original threshold, not the rotation's.
  if (!retried) return {false, t};
  Adopt(*retried, frame);
  const int adapted = AdaptedThreshold(frame);
  const std::optional<SearchOutcome> better = SearchEye(frame, target, true, adapted);
  // On an equal score the retry's entry stays. Unlike the first search, this search is refined.
  if (!better || !(better->entry.pupil.score > track.pupil.score)) return {true, rotated};
  Adopt(*better, frame);
  return {true, adapted};
}

EyeChannel::ThresholdSearch EyeChannel::SearchAndAdaptRefined(const EyeFrameContext& frame,
                                                              const EyeSearchTarget& target) {
  const int t = pupilFinder.threshold();
  const std::optional<SearchOutcome> found = SearchEye(frame, target, false, t);
  // A searching eye moves to the rotation's threshold for the next frame; any other state keeps t.
  if (!found) return {false, track.state == kEyeSearching ? rotationThreshold() : t};
  Adopt(*found, frame);
  // A second search at the adapted threshold, kept only when it scores higher.
  const int adapted = AdaptedThreshold(frame);
  const std::optional<SearchOutcome> better = SearchEye(frame, target, false, adapted);
  // This second search is unrefined, unlike SearchAndAdapt's, and an equal score keeps the first
  // entry.
  if (!better || !(better->entry.pupil.score > track.pupil.score)) return {true, t};
  Adopt(*better, frame);
  return {true, adapted};
}

// A known side retries only after no channel has found that side for over 100 ms. For example,
// last found at 1000: no retry at 1080, a retry at 1101.
bool EyeChannel::RetryDue(double nowMs) const {
  switch (track.side) {
    case kLeftEye:
      return nowMs - shared_.leftLastFoundMs > 100.0;
    case kRightEye:
      return nowMs - shared_.rightLastFoundMs > 100.0;
    case kSideUndetermined:
      return true;
  }
  // Reached only for a side value other than the three listed.
  return false;
}

std::optional<EyeChannel::SearchOutcome> EyeChannel::SearchEye(const EyeFrameContext& frame,
                                                               const EyeSearchTarget& target,
                                                               bool refine, int threshold) {
  // As a side effect, the finder afterwards holds the threshold last searched, which
  // AdaptedThreshold reads.
  pupilFinder.SetThreshold(threshold);
  PupilSearchRequest request;
  request.refine = refine;
  request.channelState = track.state;
  request.searchMode = target.mode;
  request.centreXPix = target.centreXPix;
  request.centreYPix = target.centreYPix;
  request.offsetXPix = track.pupil.predictedDxPix;
  request.offsetYPix = track.pupil.predictedDyPix;
  request.bandTopRow = frame.bandTopRow;
  request.bandBottomRow = frame.bandBottomRow;
  const double t0 = clock_.NowMs();
  pupilFinder.FindPupil(frame.image, request);
  result.pupilSearchMs = clock_.NowMs() - t0;

  // A negative candidate count gives an empty span.
  const std::span<PupilCandidate> candidates(
      pupilFinder.candidates(),
      static_cast<std::size_t>(std::max(pupilFinder.candidateCount(), 0)));
  SortCandidatesByScore(candidates);
  const bool wholeImage = IsWholeImageSearch(target.mode);
  EyePairTable& pairs = result.pairs;
  // result.pairs is overwritten even when this returns none.
  if (CollectEyePairs(frame.image, candidates, glintFinder, wholeImage, pairs) == 0) {
    return std::nullopt;
  }
  std::optional<EyePairMatch> match;
  // The eye-pair test runs only for a whole-image search with at least two entries. Otherwise
  // entry 0 is taken, the best-scoring candidate that has glints.
  if (wholeImage && pairs.count >= 2) match = FindEyePair(pairs, frame.scales);
  pairs.taken = match ? match->entry : 0;
  return SearchOutcome{pairs.entries[pairs.taken], match};
}

void EyeChannel::Adopt(const SearchOutcome& outcome, const EyeFrameContext& frame) {
  // A pair match decides the side and publishes the inter-pupil distance to both channels.
  if (outcome.pair) {
    result.sideCandidate = outcome.pair->side;
    result.pairingDecided = true;
    shared_.candidateInterPupilDistancePix = outcome.pair->interPupilDistancePix;
  }
  const EyePairEntry& e = outcome.entry;
  result.candidate = e.candidate;
  track.pupil.xPix = e.pupil.xPix;
  track.pupil.yPix = e.pupil.yPix;
  track.pupil.score = e.pupil.score;
  track.pupil.radiusIndex = e.pupil.radiusIndex;
  track.pupil.radiusMm = e.pupil.radiusMm;
  result.glint1 = e.glint1;
  result.glint2 = e.glint2;
  // The brightness test runs only when neither an established side nor a pair match has decided.
  // If it yields none, sideCandidate keeps its earlier value.
  if (track.sideEstablished || result.pairingDecided) return;
  if (const std::optional<EyeSide> side =
          SideByColumnBrightness(frame.image, frame.scales, track.pupil.xPix, track.pupil.yPix,
                                 settings.eyeColumnHeightMm)) {
    result.sideCandidate = *side;
  }
}

int EyeChannel::AdaptedThreshold(const EyeFrameContext& frame) const {
  // The index is clamped into the radius table; an empty table gives index 0.
  const double r = pupilFinder.radiusMm(
      std::clamp(track.pupil.radiusIndex, 0, std::max(pupilFinder.radiusCount() - 1, 0)));
  return ComputePupilThreshold(frame.image, frame.scales, track.pupil, r, pupilFinder.threshold(),
                               pupilFinder.searchWindow(), pupilFinder.parameters().glintThreshold);
}

bool EyeChannel::MeasureEye(const EyeFrameContext& frame, int threshold, double nowMs) {
  // Taken from the adopted glints before refinement, because the refiner reads it.
  result.glintMidYPix = (result.glint1.yPix + result.glint2.yPix) / 2.0;
  // The refiner may update track.pupil; true counts one radius measurement.
  if (refiner.Refine(frame.image, Trunc(track.pupil.xPix), Trunc(track.pupil.yPix), threshold,
                     frame.measurePupilRadius, result.glintMidYPix, track.pupil)) {
    ++track.radiusMeasurements;
  }
  const std::optional<EyeVector> v = EyeVectorOf(track.pupil, result.glint1, result.glint2);
  // Without an eye vector the state and lastFoundMs stay unchanged, so Process may downgrade the
  // eye to searching.
  if (!v) return false;
  result.glintDistancePix = v->glintDistancePix;
  result.glintMidXPix = v->glintMidXPix;
  result.eyeVectorX = v->x;
  result.eyeVectorY = v->y;
  track.state = kEyeFound;
  track.lastFoundMs = nowMs;
  // The finder reuses this radius index in its next search.
  pupilFinder.SetPreviousRadiusIndex(track.pupil.radiusIndex);
  const CalibrationEyeSample sample{v->x, v->y, true, {}};
  // An undetermined side fills neither half, so both stay invalid.
  if (track.side == kLeftEye) result.calibrationData.left = sample;
  if (track.side == kRightEye) result.calibrationData.right = sample;
  return true;
}

void EyeChannel::FollowFoundEye(double frameTimeMs) {
  // Computed before previousPupil is overwritten below.
  const PixelOffset velocity = PupilVelocity(track.pupil, track.previousPupil, frameTimeMs);
  track.pupil.velocityXPixPerMs = velocity.xPix;
  track.pupil.velocityYPixPerMs = velocity.yPix;
  track.previousGazeXPix = track.gazeXPix;
  track.previousGazeYPix = track.gazeYPix;
  // The whole record is copied, including this frame's time, which the next velocity subtracts.
  track.previousPupil = track.pupil;
  std::int32_t gx = 0;
  std::int32_t gy = 0;
  switch (track.side) {
    case kLeftEye:
      calibration_.InterpolateLeft(result.eyeVectorX, result.eyeVectorY, gx, gy);
      break;
    case kRightEye:
      calibration_.InterpolateRight(result.eyeVectorX, result.eyeVectorY, gx, gy);
      break;
    // The previous gaze has already been set to the current one, so both stay equal.
    case kSideUndetermined:
      // The gaze point stays where it was.
      return;
  }
  track.gazeXPix = gx;
  track.gazeYPix = gy;
}

}  // namespace vistrel
