// The image processor's frame: eye search, side assignment, found rates, focus, distance,
// tracking window and the hand-on to the frame outputs.
#include "CImageProc.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Log.h"
#include "Rounding.h"
#include "TrackingWindowControl.h"

namespace vistrel {

CImageProc::CImageProc(ProcessClock& clock, CameraLink& camera, CalibrationLink& calibration)
    : clock_(clock),
      camera_(camera),
      calibration_(calibration),
      throttle_(clock),
      first_(clock, throttle_, calibration, shared_),
      second_(clock, throttle_, calibration, shared_) {
  fatal_ = [](const ImageProcError& e) {
    LogMessage(std::string("**** ") + e.text);
    std::exit(e.exitCode);
  };
}

void CImageProc::SetOptions(const ImageProcOptions& options) {
  options_ = options;
  throttle_.SetMaxProcessTimeMs(options.maxProcessTimeMs);
}

void CImageProc::SetFieldOfView(double fovXMm, double fovYMm) {
  fovXMm_ = fovXMm;
  fovYMm_ = fovYMm;
}

void CImageProc::SetImageOrientation(int markerX, int markerY) {
  imageMarkerX_ = markerX;
  imageMarkerY_ = markerY;
}

void CImageProc::SetFinderParameters(const PupilParameters& pupil, const GlintParameters& glint) {
  pupilParams_ = pupil;
  glintParams_ = glint;
}

void CImageProc::Fail(const ImageProcError& e) {
  ready_ = false;
  if (fatal_) fatal_(e);
}

bool CImageProc::Init(int widthPix, int heightPix) {
  bandStepMm_ = kBandStepMm;
  retryIntervalMs_ = kRetryIntervalMs;
  for (EyeChannel* c : {&first_, &second_}) {
    c->settings.fixedThresholdFlag = false;
    c->settings.fixedThreshold = 50;
    c->settings.eyeColumnHeightMm = 60.0;
    c->settings.predictionLimitMm = 15.0;
    const ImageProcError e = c->Init(pupilParams_, glintParams_);
    if (!e.ok()) {
      Fail(e);
      return false;
    }
  }
  return SetupImageScales(widthPix, heightPix);
}

bool CImageProc::SetupImageScales(int widthPix, int heightPix) {
  if (scaled_ && (widthPix != scales_.widthPix || heightPix != scales_.heightPix)) {
    ForgetImagePositions();
  }
  scales_ = ImageScales::FromFieldOfView(widthPix, heightPix, fovXMm_, fovYMm_);
  pupilSeparationLimitPix_ = 40.0 * scales_.densityXPixPerMm;
  defaultEyeOffsetPix_ = 62.5 * scales_.densityXPixPerMm;
  scaled_ = true;
  for (EyeChannel* c : {&first_, &second_}) {
    const ImageProcError e = c->SetupImageScales(scales_);
    if (!e.ok()) {
      Fail(e);
      return false;
    }
  }
  ready_ = true;
  return true;
}

// What the processor keeps in pixels of the image it was found in: the eyes' positions and
// motion, the eye distance, the sides taken from the positions and the band's rows. An image of
// another size (another camera, another binning) may show the eyes anywhere and at another
// scale, so all of it is dropped as when both eyes are lost, and the band scan starts again at
// the top. Both eyes are lost at once here, not after seconds without them as otherwise, so the
// once-a-second limit of the search on the other side is lifted too: the first frame may look
// there, as the first frame after any other loss may. Thresholds, radii, found rates and frame
// times are not in pixels and stay.
void CImageProc::ForgetImagePositions() {
  first_.ForgetImagePositions();
  second_.ForgetImagePositions();
  ForgetEyePair();
  shared_.candidateInterPupilDistancePix = 0.0;
  band_ = BandScan{};
  lastRetryMs_ = 0.0;
}

// Both eyes lost: their distance and sides are no longer known.
void CImageProc::ForgetEyePair() {
  interPupilDistancePix_ = 0.0;
  first_.track.side = kSideUndetermined;
  second_.track.side = kSideUndetermined;
}

EyeFrameContext CImageProc::FrameContext() const {
  EyeFrameContext f;
  f.image = frame_;
  f.scales = scales_;
  f.frameTimeMs = frameTimeMs_;
  f.bandTopRow = band_.topRow();
  f.bandBottomRow = band_.bottomRow();
  f.measurePupilRadius = options_.measurePupilRadius;
  return f;
}

void CImageProc::ProcessChannel(EyeChannel& c, const EyeSearchTarget& target) {
  c.Process(FrameContext(), target, options_.doAdditionalProcessing);
}

bool CImageProc::ReadFrame() {
  frame_ = camera_.Frame();
  frameTimeMs_ = camera_.FrameTimeMs();
  if (frame_.empty()) return false;
  if (!scaled_ || frame_.widthPix != scales_.widthPix || frame_.heightPix != scales_.heightPix) {
    return SetupImageScales(frame_.widthPix, frame_.heightPix);
  }
  return ready_;
}

void CImageProc::AdoptFirstChannelResult(bool setFoundFlags) {
  EyeTrack& first = first_.track;
  if (first.state != kEyeFound) return;
  first.side = first_.result.sideCandidate;
  first.sideEstablished = first_.result.pairingDecided;
  if (first.side == kLeftEye) {
    second_.track.side = kRightEye;
    if (setFoundFlags) rings_.SetAllLeft();
  } else if (first.side == kRightEye) {
    second_.track.side = kLeftEye;
    if (setFoundFlags) rings_.SetAllRight();
  }
  interPupilDistancePix_ = shared_.candidateInterPupilDistancePix;
  second_.SetPupilThreshold(first_.pupilThreshold());
  second_.track.rotationIndex = first.rotationIndex;
}

// Where a tracked channel searches: at its last pupil, in the small window while it is found.
static EyeSearchTarget AtLastPupil(const EyeTrack& t) {
  return {t.state == kEyeFound ? kTrackAtLastPupil : kReacquireAtLastPupil, Trunc(t.pupil.xPix),
          Trunc(t.pupil.yPix)};
}

// With no eye tracked: the whole-image search (or the band scan) gives the first channel its
// eye, and once it has found one the second channel looks for the partner beside it in the
// same frame, so that a frame showing both eyes finds both.
void CImageProc::SearchWithNoEyeTracked() {
  EyeSearchHit hit;
  if (FindEyesInImage(frame_, scales_, hit, searchScratch_)) {
    first_.SetPupilThreshold(hit.threshold);
    ProcessChannel(first_, {kTrackAtLastPupil, hit.xPix, hit.yPix});
    AdoptFirstChannelResult(true);
  } else {
    const EyeSearchTarget wholeImage{
        options_.forceLargeSearchArea ? kSearchWholeImage : kSearchImageBand, frame_.widthPix / 2,
        frame_.heightPix / 2};
    if (first_.track.rotationIndex == 0) {
      band_.Advance(bandStepMm_, scales_.densityYPixPerMm, frame_.heightPix);
    }
    ProcessChannel(first_, wholeImage);
    AdoptFirstChannelResult(false);
  }
  if (first_.track.state == kEyeFound) SearchBesideTrackedEye(first_, second_);
}

void CImageProc::TrackOneEye(EyeChannel& trackedChannel, EyeChannel& otherChannel) {
  ProcessChannel(trackedChannel, AtLastPupil(trackedChannel.track));
  if (trackedChannel.track.state == kEyeLost) return;
  SearchBesideTrackedEye(trackedChannel, otherChannel);
}

// The untracked channel looks for the tracked eye's partner at the eye distance on its side,
// and, when it finds nothing there, on the other side once a second.
void CImageProc::SearchBesideTrackedEye(EyeChannel& trackedChannel, EyeChannel& otherChannel) {
  const EyeTrack& tracked = trackedChannel.track;
  const EyeTrack& other = otherChannel.track;
  double offset = defaultEyeOffsetPix_;
  EyeSearchMode mode = kSearchBesideOtherEye;
  if (interPupilDistancePix_ != 0.0) {
    offset = interPupilDistancePix_;
    mode = kReacquireAtLastPupil;
  }
  if (other.side != kLeftEye) offset = -offset;
  ProcessChannel(otherChannel,
                 {mode, Trunc(offset + tracked.pupil.xPix), Trunc(tracked.pupil.yPix)});

  const double now = clock_.NowMs();
  if (other.state != kEyeLost || now - lastRetryMs_ <= retryIntervalMs_ ||
      IsOneEyeOnly(options_.eyesToProcess)) {
    return;
  }
  // Not at the expected side: try the other side once a second.
  otherChannel.SetPupilThreshold(trackedChannel.pupilThreshold());
  const EyeSearchTarget otherSide{mode, Trunc(tracked.pupil.xPix - offset),
                                  Trunc(tracked.pupil.yPix)};
  const bool sumix = camera_.Kind() == kDeviceSumix;
  TrackingWindowState& window = camera_.TrackingWindow();
  const double rememberedCentreX = window.centreXPix;
  if (sumix && window.active) {
    window.centreXPix -= offset;
    camera_.SetCameraRate();
    camera_.GetNewImage();
    ReadFrame();
  }
  ProcessChannel(otherChannel, otherSide);
  lastRetryMs_ = now;
  if (sumix && other.state == kEyeLost) {
    window.centreXPix = rememberedCentreX;
    camera_.SetCameraRate();
  }
}

void CImageProc::TrackBothEyes() {
  EyeTrack& first = first_.track;
  EyeTrack& second = second_.track;
  const EyeState s1 = first.state;
  ProcessChannel(first_, AtLastPupil(first));
  const EyeState s2 = second.state;
  ProcessChannel(second_, AtLastPupil(second));
  if (std::fabs(first.pupil.xPix - second.pupil.xPix) >= pupilSeparationLimitPix_) return;
  // Both channels hold the same eye.
  if (s1 == kEyeFound) {
    second.state = kEyeLost;
  } else if (s2 == kEyeFound) {
    first.state = kEyeLost;
  } else if (camera_.Kind() == kDeviceSumix) {
    (second.lastFoundMs > first.lastFoundMs ? second : first).state = kEyeLost;
  } else {
    first.state = kEyeLost;
    second.state = kEyeLost;
  }
  first.sideEstablished = false;
  second.sideEstablished = false;
}

void CImageProc::UpdateFoundRates() {
  rings_.Advance(frameTimeMs_);
  for (const EyeChannel* c : {&first_, &second_}) {
    if (c->track.state != kEyeFound) continue;
    if (c->track.side == kLeftEye) rings_.MarkLeft();
    if (c->track.side == kRightEye) rings_.MarkRight();
  }
  const FoundRateRings::Rates r = rings_.Compute(clock_.NowMs(), first_.settings.lostTimeoutMs);
  leftRate_ = r.left;
  rightRate_ = r.right;
}

void CImageProc::SideBookkeeping() {
  EyeTrack& first = first_.track;
  EyeTrack& second = second_.track;
  for (EyeTrack* t : {&first, &second}) {
    if (t->state != kEyeFound)
      t->rotationIndex = (t->rotationIndex + 1) % EyeChannel::kRotationCount;
    if (t->state == kEyeLost) t->sideEstablished = false;
  }
  if (first.state == kEyeLost && second.state == kEyeLost) {
    ForgetEyePair();
    return;
  }
  if (first.state == kEyeLost || second.state == kEyeLost) return;
  if (second.pupil.xPix < first.pupil.xPix) {
    first.side = kLeftEye;
    second.side = kRightEye;
  } else {
    first.side = kRightEye;
    second.side = kLeftEye;
  }
  first.sideEstablished = true;
  second.sideEstablished = true;
  if (first.state == kEyeFound && second.state == kEyeFound) {
    interPupilDistancePix_ = std::fabs(first.pupil.xPix - second.pupil.xPix);
  }
}

void CImageProc::UpdateOverallState() {
  const EyeState s1 = first_.track.state;
  const EyeState s2 = second_.track.state;
  switch (options_.eyesToProcess) {
    case kBothEyes:
      trackingState_ = (s1 == kEyeFound && s2 == kEyeFound) ? kTrackingFound
                       : (s1 != kEyeLost && s2 != kEyeLost) ? kTrackingSearching
                                                            : kTrackingLost;
      break;
    case kEitherEye:
      trackingState_ = (s1 == kEyeFound || s2 == kEyeFound)           ? kTrackingFound
                       : (s1 == kEyeSearching || s2 == kEyeSearching) ? kTrackingSearching
                                                                      : kTrackingLost;
      break;
    case kLeftEyeOnly:
      trackingState_ = TrackingStateOf(first_.track.side == kLeftEye ? s1 : s2);
      break;
    case kRightEyeOnly:
      trackingState_ = TrackingStateOf(first_.track.side == kRightEye ? s1 : s2);
      break;
    default:
      break;
  }
}

void CImageProc::ProcessFrame() {
  if (camera_.DeviceProcesses()) {
    CopyDeviceFrameResults();
    return;
  }
  if (!ReadFrame()) return;
  throttle_.StartFrame();
  leftRate_ = 0.0;
  rightRate_ = 0.0;
  first_.StartFrame();
  second_.StartFrame();

  const EyeState s1 = first_.track.state;
  const EyeState s2 = second_.track.state;
  if (s1 == kEyeLost && s2 == kEyeLost) {
    SearchWithNoEyeTracked();
  } else if (s2 == kEyeLost) {
    TrackOneEye(first_, second_);
  } else if (s1 == kEyeLost) {
    TrackOneEye(second_, first_);
  } else {
    TrackBothEyes();
  }

  focus_.Measure(frame_, scales_, first_, second_);
  focusValue_ = focus_.focus();
  UpdateFoundRates();

  const double firstRate = first_.track.side == kLeftEye ? leftRate_ : rightRate_;
  const double secondRate = second_.track.side == kLeftEye ? leftRate_ : rightRate_;
  DistanceEstimator::Inputs d;
  d.calibrationActive = calibration_.CalibrationActive();
  d.leftFocus = focus_.leftFocus();
  d.rightFocus = focus_.rightFocus();
  d.leftFoundRate = leftRate_;
  d.rightFoundRate = rightRate_;
  distance_.Update(d, first_, second_);
  distanceValue_ = distance_.distance();

  TrackingWindowInputs w;
  w.eyesToProcess = options_.eyesToProcess;
  w.widthPix = frame_.widthPix;
  w.heightPix = frame_.heightPix;
  w.densityXPixPerMm = scales_.densityXPixPerMm;
  w.firstRate = firstRate;
  w.secondRate = secondRate;
  w.interPupilDistancePix = interPupilDistancePix_;
  w.moveThresholdPercent = options_.trackingMoveThresholdPercent;
  w.mirrorX = imageMarkerX_ != kDisplayMarker;
  w.mirrorY = imageMarkerY_ != kDisplayMarker;
  ControlTrackingWindow(w, first_, second_, camera_);

  SideBookkeeping();
  const EyeTrack& left = first_.track.side == kLeftEye ? first_.track : second_.track;
  const EyeTrack& right = first_.track.side == kLeftEye ? second_.track : first_.track;
  leftGazeX_ = left.gazeXPix;
  leftGazeY_ = left.gazeYPix;
  rightGazeX_ = right.gazeXPix;
  rightGazeY_ = right.gazeYPix;
  UpdateOverallState();

  if (outputs_ != nullptr) {
    if (trackingState_ == kTrackingFound) outputs_->UpdateGazeHistory(*this);
    outputs_->BuildFrameResult(*this);
    outputs_->UpdateEyeOutputs(*this);
    outputs_->RecordCalibrationData(*this);
  }
  processingMs_ = clock_.NowMs() - throttle_.frameStartMs();
}

bool CImageProc::CopyFrameImage(std::uint8_t* destination, std::size_t capacityBytes) const {
  if (destination == nullptr || frame_.empty()) return false;
  const std::size_t width = static_cast<std::size_t>(frame_.widthPix);
  if (width * static_cast<std::size_t>(frame_.heightPix) > capacityBytes) return false;
  for (int y = 0; y < frame_.heightPix; ++y) {
    std::memcpy(destination + y * width, frame_.row(y), width);
  }
  return true;
}

void CImageProc::CopyWindowIntoFrame(std::uint8_t* frame, int frameWidth, int frameHeight, int left,
                                     int top, const std::uint8_t* source,
                                     std::ptrdiff_t sourceRowStep, int windowWidth,
                                     int windowHeight, bool mirrorX, bool mirrorY,
                                     bool packedRows) {
  if (frame == nullptr || source == nullptr || windowWidth <= 0 || windowHeight <= 0) return;
  const std::ptrdiff_t step = packedRows ? windowWidth : sourceRowStep;
  for (int r = 0; r < windowHeight; ++r) {
    const int y = mirrorY ? top + windowHeight - 1 - r : top + r;
    if (y < 0 || y >= frameHeight) continue;
    const std::uint8_t* src = source + r * step;
    std::uint8_t* dst = frame + static_cast<std::ptrdiff_t>(y) * frameWidth;
    for (int c = 0; c < windowWidth; ++c) {
      const int x = mirrorX ? left + windowWidth - 1 - c : left + c;
      if (x >= 0 && x < frameWidth) dst[x] = src[c];
    }
  }
}

}  // namespace vistrel
