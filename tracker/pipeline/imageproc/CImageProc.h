// The tracker's image processor: once per camera frame it finds the user's two eyes in the grey
// image with its two eye channels (the whole-image search first when no eye is tracked), decides
// which is the left and which the right eye, keeps the found rates, measures focus and the
// distance estimate, steers the camera's tracking window and hands the results on to the frame
// outputs. With the outside device library's camera it copies the device's own results instead.
//
// Ownership: the processor owns its channels, finders and records; it uses (never owns) the
// clock, the camera link, the calibration link and the frame outputs given to it, which must
// outlive it.
//
// Threads: ProcessFrame runs on the frame thread, or on the user-interface thread while the
// frame thread is parked; never on both at once. Options, field of view and Init change only
// while the frame thread is parked. Other threads read the results without a lock during the
// frame thread's synchronous hand-off.
#pragma once

#include <cstdint>
#include <functional>

#include "BandScan.h"
#include "CalibrationLink.h"
#include "CameraLink.h"
#include "DistanceEstimator.h"
#include "EyeChannel.h"
#include "FindEyesInImage.h"
#include "FocusMeter.h"
#include "FoundRates.h"
#include "FrameOutputs.h"
#include "ImageProcError.h"
#include "OptionCodes.h"
#include "ProcessClock.h"
#include "ProcessingThrottle.h"

namespace vistrel {

// The options the processor reads; the frame thread fills them from the live options block and
// the feature flags.
struct ImageProcOptions {
  std::int32_t eyesToProcess = kEitherEye;  // Processing_EyesToProcess (EyesToProcess)
  bool doAdditionalProcessing = false;      // CustomParams_DoAdditionalProcessing: refined variant
  bool forceLargeSearchArea = true;         // ImageProcForceLargeSA: search mode 4 instead of 3
  double trackingMoveThresholdPercent = 4.0;  // CustomParams_TrackingMoveThresholdPer
  double maxProcessTimeMs = 50.0;             // Processing_MaxProcessTime
  bool measurePupilRadius = true;             // feature flag AC110
};

enum TrackingState : std::int32_t { kTrackingLost = 0, kTrackingSearching = 1, kTrackingFound = 2 };

// The tracking state of a single tracked eye is that eye's state.
constexpr TrackingState TrackingStateOf(EyeState s) {
  return s == kEyeFound ? kTrackingFound : s == kEyeSearching ? kTrackingSearching : kTrackingLost;
}

class CImageProc {
 public:
  // Called with a set-up error that ends the tracker (exit codes 7, 8, 10). The default logs the
  // message and ends the process with the code.
  using FatalHandler = std::function<void(const ImageProcError&)>;

  static constexpr double kBandStepMm = 50.0;
  static constexpr double kRetryIntervalMs = 1000.0;

  CImageProc(ProcessClock& clock, CameraLink& camera, CalibrationLink& calibration);
  CImageProc(const CImageProc&) = delete;
  CImageProc& operator=(const CImageProc&) = delete;

  void SetFrameOutputs(FrameOutputs* outputs) { outputs_ = outputs; }
  void SetFatalHandler(FatalHandler handler) { fatal_ = std::move(handler); }
  void SetOptions(const ImageProcOptions& options);
  const ImageProcOptions& options() const { return options_; }
  // The configured field of view in millimetres (the video hardware configuration).
  void SetFieldOfView(double fovXMm, double fovYMm);
  // The image orientation markers of the camera (-1, -1 for the device library, 0, 0 for the
  // others); where they differ from the display's (-1, -1) the tracking window's coordinates are
  // mirrored.
  void SetImageOrientation(int markerX, int markerY);
  // Parameters of the finders (the process-wide defaults unless a test changes them); they take
  // effect at the next Init.
  void SetFinderParameters(const PupilParameters& pupil, const GlintParameters& glint);

  // Start-up, and after a device image-size change: search parameters and channel defaults,
  // finder tables, then SetupImageScales for the given image size. Returns false (after the
  // fatal handler ran) when a table cannot be built; ProcessFrame then does nothing.
  bool Init(int widthPix, int heightPix);
  // Densities and every size-dependent table and capacity for an image size. ProcessFrame calls
  // it itself when the frame's size differs from the last one. A new size also loses both eyes
  // (see ForgetImagePositions), so that the next frame searches the whole image for them.
  bool SetupImageScales(int widthPix, int heightPix);

  // The per-frame entry: processes the camera's current frame and leaves the results in the
  // members below.
  void ProcessFrame();

  // Copies the current frame (width x height bytes, rows packed) into destination, which holds
  // capacityBytes (the full-size image window's work buffer); false, nothing copied, when there
  // is no frame or it does not fit.
  bool CopyFrameImage(std::uint8_t* destination, std::size_t capacityBytes) const;

  // Copies a grabbed tracking window into a full-size frame at (left, top). With mirrorY the
  // rows are written from the window's last frame row upward, with mirrorX each row from its
  // right end leftward; packed source rows are windowWidth bytes apart, otherwise
  // sourceRowStep. Parts that fall outside the frame are left out.
  static void CopyWindowIntoFrame(std::uint8_t* frame, int frameWidth, int frameHeight, int left,
                                  int top, const std::uint8_t* source, std::ptrdiff_t sourceRowStep,
                                  int windowWidth, int windowHeight, bool mirrorX, bool mirrorY,
                                  bool packedRows);

  // --- Results ---
  EyeChannel& channel(int i) { return i == 0 ? first_ : second_; }
  const EyeChannel& channel(int i) const { return i == 0 ? first_ : second_; }
  // The channel of a side (0 left, 1 right): the first channel when its side matches.
  const EyeChannel& eye(EyeSide side) const { return first_.track.side == side ? first_ : second_; }
  TrackingState trackingState() const { return trackingState_; }
  double leftFoundRate() const { return leftRate_; }
  double rightFoundRate() const { return rightRate_; }
  double focusValue() const { return focusValue_; }
  double distanceValue() const { return distanceValue_; }
  double interPupilDistancePix() const { return interPupilDistancePix_; }
  std::int32_t leftGazeXPix() const { return leftGazeX_; }
  std::int32_t leftGazeYPix() const { return leftGazeY_; }
  std::int32_t rightGazeXPix() const { return rightGazeX_; }
  std::int32_t rightGazeYPix() const { return rightGazeY_; }
  double processingMs() const { return processingMs_; }
  std::int32_t throttlePauses() const { return throttle_.pauseCount(); }
  FoundRateRings& foundRings() { return rings_; }
  const BandScan& band() const { return band_; }
  const ImageScales& scales() const { return scales_; }
  const ImageView& frame() const { return frame_; }
  double frameTimeMs() const { return frameTimeMs_; }
  const FocusMeter& focusMeter() const { return focus_; }
  const DistanceEstimator& distanceEstimator() const { return distance_; }
  bool ready() const { return ready_; }
  // Device path: the device's eye distance and eye radii for the eye circles of the display.
  double deviceEyeDistancePix() const { return deviceEyeDistancePix_; }
  double deviceEyeRadiusLeftMm() const { return deviceEyeRadiusLeftMm_; }
  double deviceEyeRadiusRightMm() const { return deviceEyeRadiusRightMm_; }

 private:
  void ProcessChannel(EyeChannel& c, const EyeSearchTarget& target);
  EyeFrameContext FrameContext() const;
  void SearchWithNoEyeTracked();
  void TrackOneEye(EyeChannel& tracked, EyeChannel& other);
  void SearchBesideTrackedEye(EyeChannel& trackedChannel, EyeChannel& otherChannel);
  void TrackBothEyes();
  void AdoptFirstChannelResult(bool setFoundFlags);
  void UpdateFoundRates();
  void SideBookkeeping();
  void ForgetEyePair();
  void ForgetImagePositions();
  void UpdateOverallState();
  void CopyDeviceFrameResults();
  void Fail(const ImageProcError& e);
  bool ReadFrame();

  ProcessClock& clock_;
  CameraLink& camera_;
  CalibrationLink& calibration_;
  FrameOutputs* outputs_ = nullptr;
  FatalHandler fatal_;
  ImageProcOptions options_;
  PupilParameters pupilParams_;
  GlintParameters glintParams_;
  double fovXMm_ = 1.0;
  double fovYMm_ = 1.0;
  int imageMarkerX_ = 0;
  int imageMarkerY_ = 0;
  static constexpr int kDisplayMarker = -1;

  ProcessingThrottle throttle_;
  SharedEyeState shared_;
  EyeChannel first_;
  EyeChannel second_;
  ImageScales scales_;
  bool ready_ = false;
  bool scaled_ = false;
  double pupilSeparationLimitPix_ = 0.0;
  double defaultEyeOffsetPix_ = 0.0;
  double bandStepMm_ = kBandStepMm;
  double retryIntervalMs_ = kRetryIntervalMs;
  BandScan band_;
  double interPupilDistancePix_ = 0.0;
  double lastRetryMs_ = 0.0;
  FoundRateRings rings_;
  double leftRate_ = 0.0;
  double rightRate_ = 0.0;
  FocusMeter focus_;
  DistanceEstimator distance_;
  double focusValue_ = 0.0;
  double distanceValue_ = DistanceEstimator::kAbsent;
  TrackingState trackingState_ = kTrackingLost;
  std::int32_t leftGazeX_ = 0;
  std::int32_t leftGazeY_ = 0;
  std::int32_t rightGazeX_ = 0;
  std::int32_t rightGazeY_ = 0;
  double processingMs_ = 0.0;
  ImageView frame_;
  double frameTimeMs_ = 0.0;
  EyeSearchScratch searchScratch_;
  double deviceEyeDistancePix_ = 0.0;
  double deviceEyeRadiusLeftMm_ = 0.0;
  double deviceEyeRadiusRightMm_ = 0.0;
};

}  // namespace vistrel
