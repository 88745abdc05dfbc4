// An eye channel follows one eye from frame to frame. The image processor gives it a search
// centre and a search mode; the channel asks its pupil finder for candidates near the centre,
// its glint finder for the two glints around each, takes the best pupil with a glint pair,
// adapts its pupil threshold, refines the pupil's vertical centre, forms the eye vector (pupil
// centre minus glint midpoint, over the glint distance), feeds it to the calibration engine and
// maps it to a screen point.
//
// A channel is not tied to one eye: the image processor assigns its side (0 left eye, 1 right
// eye, 2 undetermined) from the pupils' positions. The members are plain data that the
// processor and the display read and set, as the tracker's records are.
//
// Threads: frame thread only.
#pragma once

#include <SondrelAPI/CalibrationTypes.h>

#include <array>
#include <cstdint>

#include "CCRProc2.h"
#include "CPupilProc2.h"
#include "CalibrationLink.h"
#include "FeatureRecord.h"
#include "ImageProcError.h"
#include "ImageScales.h"
#include "ImageView.h"
#include "ProcessClock.h"
#include "PupilCentreRefiner.h"

namespace vistrel {

enum EyeState : std::int32_t { kEyeLost = 0, kEyeSearching = 1, kEyeFound = 2 };
enum EyeSide : std::int32_t { kLeftEye = 0, kRightEye = 1, kSideUndetermined = 2 };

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
  int bandTopRow = 0;        // search mode 3
  int bandBottomRow = 0;
  bool measurePupilRadius = true;  // feature flag AC110
};

struct EyePairEntry {
  PupilCandidate candidate;  // as the pupil finder found it
  FeatureRecord pupil;
  FeatureRecord glint1;  // smaller x
  FeatureRecord glint2;
};

class EyeChannel {
 public:
  static constexpr int kMaxPairs = 110;
  static constexpr int kRotationCount = 8;
  // Upper bound of the eye-pair test's distance between two pupils.
  static constexpr double kMaxEyePairDistanceMm = 80.0;

  EyeChannel(ProcessClock& clock, ProcessingThrottle& throttle, CalibrationLink& calibration,
             SharedEyeState& shared);

  // Tables of both finders; the radius table may fail (exit code 8).
  ImageProcError Init(const PupilParameters& pupilParams, const GlintParameters& glintParams);
  // Size-dependent set-up of both finders and the refiner (exit codes 7 and 10).
  ImageProcError SetupImageScales(const ImageScales& scales);

  // Processes the current frame: ProcessEye, or ProcessEyeRefined when `refined`.
  void Process(const EyeFrameContext& frame, bool refined);

  // Finds pupil candidates with the threshold and glint pairs around them, takes the best
  // entry; true when at least one pupil with a glint pair was found.
  bool SearchEye(const EyeFrameContext& frame, bool refine, int threshold);

  int pupilThreshold() const { return pupilFinder.threshold(); }
  void SetPupilThreshold(int t) { pupilFinder.SetThreshold(t); }
  int rotationThreshold() const { return pupilFinder.greyLevel(rotationIndex); }

  // --- State (see the header comment) ---
  double lostTimeoutMs = 2000.0;
  std::int32_t side = kLeftEye;
  std::int32_t sideCandidate = kLeftEye;
  bool sideEstablished = false;
  bool pairingDecided = false;
  std::int32_t searchMode = 0;
  std::int32_t searchCentreXPix = 0;
  std::int32_t searchCentreYPix = 0;
  std::int32_t state = kEyeLost;
  double eyeColumnHeightMm = 60.0;
  double predictionLimitMm = 15.0;
  FeatureRecord pupil;
  FeatureRecord glint1;
  FeatureRecord glint2;
  double glintMidXPix = 0.0;
  double glintMidYPix = 0.0;
  double glintDistancePix = 0.0;
  CPupilProc2 pupilFinder;
  CCRProc2 glintFinder;
  PupilCentreRefiner refiner;
  std::int32_t rotationIndex = 2;
  bool fixedThresholdFlag = false;
  std::int32_t fixedThreshold = 50;
  bool retryFlag = false;  // set by the processor before a retry on the other side
  double pupilSearchMs = 0.0;
  double processMs = 0.0;
  std::int32_t gazeXPix = 0;
  std::int32_t gazeYPix = 0;
  std::int32_t previousGazeXPix = 0;
  std::int32_t previousGazeYPix = 0;
  double lastFoundMs = 0.0;
  bool firstCall = true;
  FeatureRecord previousPupil;
  std::array<EyePairEntry, kMaxPairs> pairs{};
  std::int32_t pairCount = 0;
  std::int32_t takenPair = 0;  // the entry the channel took
  PupilCandidate candidate;    // the taken pupil as the pupil finder found it (diagnostics)
  double eyeVectorX = 0.0;
  double eyeVectorY = 0.0;
  CalibrationImageData calibrationData{};
  std::int32_t radiusMeasurements = 0;

 private:
  void Predict(double frameTimeMs);
  int AdaptedThreshold(const EyeFrameContext& frame) const;
  void DecideSideByColumns(const EyeFrameContext& frame);
  int PairedEntry(const EyeFrameContext& frame);
  double& SideLastFoundMs();

  ProcessClock& clock_;
  ImageScales scales_;
  CalibrationLink& calibration_;
  SharedEyeState& shared_;
};

}  // namespace vistrel
