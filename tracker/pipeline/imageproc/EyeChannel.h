// An eye channel follows one eye from frame to frame. The image processor tells it where to
// search; the channel asks its pupil finder for candidates there, its glint finder for the two
// glints beside each, takes the best pupil with a glint pair, adapts its pupil threshold,
// refines the pupil's vertical centre, forms the eye vector (pupil centre minus glint midpoint,
// over the glint distance), feeds it to the calibration engine and maps it to a screen point.
//
// A channel is not tied to one eye: the image processor assigns its side from the pupils'
// positions. Its data is split by lifetime: the settings (set at Init), the track (what the
// channel remembers from frame to frame) and the frame result (what the last frame found). The
// processor owns the channels and is the only writer besides Process; the display and the frame
// outputs read them.
//
// Threads: frame thread only.
#pragma once

#include <SondrelAPI/CalibrationTypes.h>

#include <cstdint>
#include <optional>

#include "CCRProc2.h"
#include "CPupilProc2.h"
#include "CalibrationLink.h"
#include "EyeCodes.h"
#include "EyePairs.h"
#include "FeatureRecord.h"
#include "ImageProcError.h"
#include "ImageScales.h"
#include "ImageView.h"
#include "ProcessClock.h"
#include "PupilCentreRefiner.h"

namespace vistrel {

// Values both channels share: when each eye was last found, and the inter-pupil distance the
// eye-pair test of a whole-image search proposes.
struct SharedEyeState {
  double leftLastFoundMs = 0.0;
  double rightLastFoundMs = 0.0;
  double candidateInterPupilDistancePix = 0.0;
};

// What one processing call reads besides the channel itself.
struct EyeFrameContext {
  ImageView image;
  ImageScales scales;
  double frameTimeMs = 0.0;  // the camera's frame time (0: none)
  int bandTopRow = 0;        // kSearchImageBand
  int bandBottomRow = 0;
  bool measurePupilRadius = true;  // feature flag AC110
};

// Where the image processor asks a channel to search this frame.
struct EyeSearchTarget {
  EyeSearchMode mode = kTrackAtLastPupil;
  std::int32_t centreXPix = 0;
  std::int32_t centreYPix = 0;
};

// Set when the processor initialises; constant while frames are processed.
struct EyeChannelSettings {
  double lostTimeoutMs = 2000.0;    // without a found frame the channel is lost
  double eyeColumnHeightMm = 60.0;  // the side test's column
  double predictionLimitMm = 15.0;  // the largest predicted pupil step per axis
  bool fixedThresholdFlag = false;  // every search uses fixedThreshold, nothing is adapted
  std::int32_t fixedThreshold = 50;
};

// What a channel remembers from frame to frame.
struct EyeTrack {
  EyeState state = kEyeLost;
  EyeSide side = kLeftEye;
  bool sideEstablished = false;  // both eyes tracked, sides from their positions
  FeatureRecord pupil;           // position, motion and prediction of the pupil
  FeatureRecord previousPupil;   // the pupil record at the end of the last found frame
  double lastFoundMs = 0.0;
  bool firstCall = true;
  std::int32_t rotationIndex = 2;  // the threshold rotation's entry for the next retry
  std::int32_t gazeXPix = 0;       // screen point of the last found frame
  std::int32_t gazeYPix = 0;
  std::int32_t previousGazeXPix = 0;
  std::int32_t previousGazeYPix = 0;
  std::int32_t radiusMeasurements = 0;
};

// What the last frame found. The glints, their geometry and the eye vector keep the values of
// the last search or found frame that set them.
struct EyeFrameResult {
  EyeSearchTarget target;            // where the channel searched
  EyeSide sideCandidate = kLeftEye;  // the side this frame's search suggests
  bool pairingDecided = false;       // the eye-pair test suggested it
  FeatureRecord glint1;              // smaller x
  FeatureRecord glint2;
  double glintMidXPix = 0.0;
  double glintMidYPix = 0.0;
  double glintDistancePix = 0.0;
  double eyeVectorX = 0.0;
  double eyeVectorY = 0.0;
  CalibrationImageData calibrationData{};  // only the half of the channel's side is valid
  PupilCandidate candidate;  // the taken pupil as the pupil finder found it (diagnostics)
  EyePairTable pairs;        // of the last search
  double pupilSearchMs = 0.0;
  double processMs = 0.0;
};

class EyeChannel {
 public:
  static constexpr int kRotationCount = 8;

  EyeChannel(ProcessClock& clock, ProcessingThrottle& throttle, CalibrationLink& calibration,
             SharedEyeState& shared);

  // Tables of both finders; the radius table may fail (exit code 8).
  ImageProcError Init(const PupilParameters& pupilParams, const GlintParameters& glintParams);
  // Size-dependent set-up of both finders and the refiner (exit codes 7 and 10).
  ImageProcError SetupImageScales(const ImageScales& scales);

  // Clears the side this frame's searches suggest; the processor calls it before a frame.
  void StartFrame();
  // The image's size changed: the pupil's position, motion and prediction are pixels of the old
  // image, so the eye is lost and searched afresh. Threshold, radius and times stay.
  void ForgetImagePositions();

  // Processes the current frame at `target`: with `refined` the threshold is searched again
  // from every found frame, otherwise only from a retry of a lost eye. Leaves the track and the
  // frame result, sends the eye vector to the calibration engine (both halves invalid when not
  // found) and maps it to the gaze point.
  void Process(const EyeFrameContext& frame, const EyeSearchTarget& target, bool refined);

  int pupilThreshold() const { return pupilFinder.threshold(); }
  void SetPupilThreshold(int t) { pupilFinder.SetThreshold(t); }
  int rotationThreshold() const { return pupilFinder.greyLevel(track.rotationIndex); }

  EyeChannelSettings settings;
  EyeTrack track;
  EyeFrameResult result;
  CPupilProc2 pupilFinder;
  CCRProc2 glintFinder;
  PupilCentreRefiner refiner;

 private:
  // The taken entry of one search and the eye-pair test's match, if any.
  struct SearchOutcome {
    EyePairEntry entry;
    std::optional<EyePairMatch> pair;
  };
  // The outcome of the threshold search: whether an eye was found and the threshold for the
  // refinement and the next frame.
  struct ThresholdSearch {
    bool found = false;
    int threshold = 0;
  };

  // Pupil candidates at `threshold`, glint pairs beside them, the taken entry; none when no
  // candidate has a glint pair. Fills result.pairs and result.pupilSearchMs.
  std::optional<SearchOutcome> SearchEye(const EyeFrameContext& frame,
                                         const EyeSearchTarget& target, bool refine, int threshold);
  // Makes a search's entry the channel's pupil and glints, with the side it suggests.
  void Adopt(const SearchOutcome& outcome, const EyeFrameContext& frame);
  int AdaptedThreshold(const EyeFrameContext& frame) const;
  bool RetryDue(double nowMs) const;

  ThresholdSearch SearchAtFixedThreshold(const EyeFrameContext& frame,
                                         const EyeSearchTarget& target);
  ThresholdSearch SearchAndAdapt(const EyeFrameContext& frame, const EyeSearchTarget& target,
                                 double nowMs);
  ThresholdSearch SearchAndAdaptRefined(const EyeFrameContext& frame,
                                        const EyeSearchTarget& target);
  // Found: refines the pupil, forms the eye vector and marks the eye found; false when the
  // glints give no eye vector.
  bool MeasureEye(const EyeFrameContext& frame, int threshold, double nowMs);
  // Velocity, previous values and the gaze point of a found frame.
  void FollowFoundEye(double frameTimeMs);

  ProcessClock& clock_;
  ImageScales scales_;
  CalibrationLink& calibration_;
  SharedEyeState& shared_;
};

}  // namespace vistrel
