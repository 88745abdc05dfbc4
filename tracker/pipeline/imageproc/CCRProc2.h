// The glint finder of one eye channel: finds the two corneal reflections of the illuminator
// near a pupil candidate. It scans a window below and around the candidate for short bright
// runs along the rows, groups them into blobs, scans the columns around each blob for the fine
// position, rates each blob with three fuzzy criteria (contrast, offset, size), rates every
// ordered pair with three more (separation, level, centring) and keeps the best pair whose gap
// holds no bright pixel.
//
// Threads: one finder per eye channel, frame thread only. All storage is fixed inside the
// object or sized when the image size changes; a search allocates nothing.
#pragma once

#include <array>
#include <vector>

#include "FeatureRecord.h"
#include "FuzzyMembership.h"
#include "GlintBlobs.h"
#include "GlintParameters.h"
#include "ImageScales.h"
#include "ImageView.h"

namespace vistrel {

class CCRProc2 {
 public:
  static constexpr int kMaxCoarseBlobs = 12;
  static constexpr int kMaxFineBlobs = 2;
  static constexpr int kMaxCandidates = 24;

  // The process-wide defaults.
  static GlintParameters InitDefaults() { return GlintParameters{}; }

  // Takes the parameters: criterion weights and fixed gates.
  void Init(const GlintParameters& params);
  // All pixel lengths, the expected separation, the window drop and the size-dependent gates.
  void SetupForImageSize(const ImageScales& scales);

  // Searches around a pupil candidate. Returns the result count: 2 when a pair was found (then
  // candidate(0) and candidate(1) are the pair, in the order they were paired), 0 otherwise.
  // An image of another size than set up for finds nothing.
  int FindGlints(const ImageView& image, double candidateXPix, double candidateYPix);

  int resultCount() const { return resultCount_; }
  int candidateCount() const { return candidateCount_; }
  const FeatureRecord& candidate(int i) const { return candidates_[i]; }
  int searchCentreXPix() const { return searchCentreX_; }
  int searchCentreYPix() const { return searchCentreY_; }
  const GlintWindow& coarseWindow() const { return coarse_; }
  const GlintScanGeometry& coarseGeometry() const { return coarseGeometry_; }
  const GlintScanGeometry& fineGeometry() const { return fineGeometry_; }
  double expectedSeparationPix() const { return expectedSeparation_; }
  int windowDropPix() const { return windowDrop_; }

 private:
  void InsertCandidate(const FeatureRecord& c);
  bool GapIsDark(const ImageView& image, const FeatureRecord& a, const FeatureRecord& b) const;

  GlintParameters params_;
  ImageScales scales_;
  bool setUp_ = false;
  GlintScanGeometry coarseGeometry_;
  GlintScanGeometry fineGeometry_;
  double expectedSeparation_ = 0.0;
  int windowDrop_ = 0;
  FuzzyCriterion contrast_;
  FuzzyCriterion offset_;
  FuzzyCriterion size_;
  FuzzyCriterion separation_;
  FuzzyCriterion level_;
  FuzzyCriterion centring_;
  double levelScalePix_ = 1.0;

  int searchCentreX_ = 0;
  int searchCentreY_ = 0;
  GlintWindow coarse_;
  std::array<GlintWindow, kMaxCoarseBlobs> fine_;
  std::vector<int> bins_;
  std::array<FeatureRecord, kMaxCandidates> candidates_{};
  int candidateCount_ = 0;
  int resultCount_ = 0;
};

}  // namespace vistrel
