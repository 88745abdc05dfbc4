// The pupil finder of one eye channel: finds the dark, roughly circular pupil near a search
// centre. It scans the lines of a search window for chords (dark runs with sharp edges), votes
// for the symmetry line through their midpoints, keeps the chords that agree, fits a circle of
// a tabled radius to their end points, confirms each candidate by the same search along the
// columns, and scores the pair with five fuzzy memberships. Candidates come back sorted by
// score, highest first.
//
// Centres: x is the mean chord midpoint of the row scan and y the mean chord midpoint of the
// column scan (both sub-pixel); the circle fits, whose centres step by the radius step across
// their lines, serve the comparison of the two scans.
//
// Threads: one finder per eye channel, used on the frame thread only. No allocation per search
// (all stores are fixed or sized when the image size changes).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "EyeCodes.h"
#include "ImageProcError.h"
#include "ImageScales.h"
#include "ImageView.h"
#include "PixelWindow.h"
#include "ProcessingThrottle.h"
#include "PupilChords.h"
#include "PupilParameters.h"
#include "PupilScanGeometry.h"
#include "PupilVectorKernels.h"

namespace vistrel {

// What one FindPupil call searches.
struct PupilSearchRequest {
  bool refine = false;               // a 12 mm x 12 mm window on the centre, without the offsets
  EyeState channelState = kEyeLost;  // tracked (not lost): try the previous radius only
  EyeSearchMode searchMode = kTrackAtLastPupil;  // see CPupilProc2::SetPupilSearchWindow
  int centreXPix = 0;
  int centreYPix = 0;
  double offsetXPix = 0.0;  // the predicted displacement of the pupil
  double offsetYPix = 0.0;
  int bandTopRow = 0;  // search mode 3: the band of rows searched for bright pixels
  int bandBottomRow = 0;
};

struct PupilCandidate {
  double xPix = 0.0;           // mean chord midpoint of the row scan
  double yPix = 0.0;           // mean chord midpoint of the column scan
  double rowFitYPix = 0.0;     // the row scan's circle fit across its lines
  double columnFitXPix = 0.0;  // the column scan's circle fit across its lines
  int radiusIndex = 0;
  double radiusMm = 0.0;
  int chordCount = 0;
  double coverage = 0.0;
  double largestGap = 1.0;
  double score = 0.0;
};

// One circle of one scan direction.
struct PupilCircle {
  double alongPix = 0.0;     // centre along the lines: the mean chord midpoint
  double acrossPix = 0.0;    // centre across the lines: the fitted centre
  double fitAlongPix = 0.0;  // the fitted centre along the lines (on the symmetry line)
  int radiusIndex = 0;
  int chordCount = 0;
  int pointCount = 0;
  double coverage = 0.0;
  double largestGap = 1.0;
};

class CPupilProc2 {
 public:
  static constexpr int kMaxCandidates = 16;
  static constexpr int kMaxConfirmations = 2;
  static constexpr int kMaxRadii = 100;
  static constexpr int kGreyLevelCount = 8;

  // The process-wide defaults.
  static PupilParameters InitParameters() { return PupilParameters{}; }

  explicit CPupilProc2(ProcessingThrottle& throttle) : throttle_(throttle) {}

  // Radius table and the eight grey levels. Fails with exit code 8 when the radius count lies
  // outside 3..100.
  ImageProcError BuildRadiusTables(const PupilParameters& params);
  // Pixel values and slope tables of both scan directions for the image's size and densities.
  // Fails with exit code 7 when a table would need more than 5000 lines.
  ImageProcError ScalePupilParameters(const ImageScales& scales);

  // The pupil threshold: pixels darker than it count as pupil.
  void SetThreshold(int threshold) { threshold_ = threshold; }
  int threshold() const { return threshold_; }
  // The radius index the previous found pupil had (used while the eye is tracked).
  void SetPreviousRadiusIndex(int index) { previousRadiusIndex_ = index; }

  // One search; the result list is replaced. An empty window, an empty image or an image of
  // another size than the tables were built for gives an empty list.
  void FindPupil(const ImageView& image, const PupilSearchRequest& request);

  int candidateCount() const { return candidateCount_; }
  const PupilCandidate& candidate(int i) const { return candidates_[i]; }
  PupilCandidate* candidates() { return candidates_.data(); }

  // The window of the last search (FindPupil's search window) and the scans' durations.
  const PixelWindow& searchWindow() const { return searchWindow_; }
  double rowScanMs() const { return rowScanMs_; }
  double columnScanMs() const { return columnScanMs_; }

  int radiusCount() const { return radiusCount_; }
  double radiusMm(int index) const { return radiiMm_[index]; }
  int greyLevel(int index) const { return greyLevels_[index]; }
  const PupilParameters& parameters() const { return params_; }
  const PupilScanGeometry& rowGeometry() const { return rows_; }
  const PupilScanGeometry& columnGeometry() const { return columns_; }

  // The search window for a request (before any search), limited to the image.
  PixelWindow SetPupilSearchWindow(const ImageView& image, const PupilSearchRequest& request);
  // Up to maxCircles circles of one direction in a window. radiusIndex >= 0 tries that radius
  // and its two neighbours; -1 tries every radius of the table.
  int FindCircleCandidates(const ImageView& image, bool alongRows, const PixelWindow& window,
                           int maxCircles, int radiusIndex, PupilCircle* circles);

 private:
  struct Vote {
    int sum = 0;
    int slope = -1;
    int bin = 0;
  };
  Vote VoteSymmetryLine(const PupilScanGeometry& g);
  int TrimChords(const PupilScanGeometry& g, int owner);
  bool FitCircle(const PupilScanGeometry& g, const Vote& vote, int owner, int radiusFrom,
                 int radiusTo, PupilCircle& circle);
  PixelWindow LimitWindow(PixelWindow w, const ImageView& image) const;
  PixelWindow BrightRectangle(const ImageView& image, int firstRow, int lastRow) const;
  PupilEdgeRules EdgeRules(const PupilScanGeometry& g) const;
  double Score(const PupilCircle& rowCircle, const PupilCircle& columnCircle) const;
  void Insert(const PupilCandidate& c);

  ProcessingThrottle& throttle_;
  PupilParameters params_;
  ImageScales scales_;
  bool scaled_ = false;
  PupilScanGeometry rows_;
  PupilScanGeometry columns_;
  std::array<double, kMaxRadii> radiiMm_{};
  int radiusCount_ = 0;
  std::array<int, kGreyLevelCount> greyLevels_{};
  int threshold_ = 0;
  int previousRadiusIndex_ = 0;

  PupilChordStore chords_;
  std::vector<int> histogram_;         // votes per bin of one slope, zero between votes
  std::vector<int> members_;           // chord indices of the candidate being built
  std::vector<double> votePositions_;  // each chord's midpoint in symmetry-table steps
  std::vector<int> freeLines_;         // the vote's chords not yet taken: their lines and positions
  std::vector<double> freePositions_;
  std::vector<int> voteBins_;  // the free chords' bins for one slope, and a pad
  PupilFitPoints fitPoints_;   // the fit's members, laid out for its trial centres
  std::array<PupilCircle, kMaxCandidates> rowCircles_{};
  std::array<PupilCircle, kMaxConfirmations> columnCircles_{};
  std::array<PupilCandidate, kMaxCandidates * kMaxConfirmations> candidates_{};
  int candidateCount_ = 0;
  PixelWindow searchWindow_;
  double rowScanMs_ = 0.0;
  double columnScanMs_ = 0.0;
};

}  // namespace vistrel
