// The pupil finder: chords, symmetry-line vote, trimming, circle fit, confirmation and score.
#include "CPupilProc2.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "FuzzyMembership.h"
#include "PixelSearch.h"
#include "PupilCircleFit.h"
#include "PupilVectorKernels.h"
#include "Rounding.h"

namespace vistrel {
namespace {

// FindCircleCandidates skips every chord whose owner is not -1. A candidate dropped after trimming
// never increments found, so without this mark the next vote would see the same free chords and
// pick the same line again. Trimming keeps at least the middle member, so each dropped round
// removes at least one chord from the free set and the loop moves on.
constexpr int kDroppedOwner = -2;  // chords of a dropped candidate stay taken

static_assert(PupilScanGeometry::kEntryStride == kPupilSlopeLanes &&
                  PupilScanGeometry::kSlopeCount == kPupilVoteSlopes,
              "the vote of all slopes at once reads a line's entries as one row of lanes");
static_assert(CPupilProc2::kMaxRadii <= kPupilFitMaxRadii, "the fit counts every radius");

}  // namespace

// Example: radii 1.5 to 4.5 mm in steps of 0.5 give a span of 3 and Trunc(-6) = -6, so n = 7
// radii: 1.5, 2.0, … 4.5. A count outside 3..kMaxRadii leaves radiusCount_ at 0, and
// FindCircleCandidates then returns no circles.
ImageProcError CPupilProc2::BuildRadiusTables(const PupilParameters& params) {
  params_ = params;
  const double span = params.radiusMaxMm - params.radiusMinMm;
  const int n = 1 - Trunc(-span / params.radiusStepMm);
  if (n < 3 || n > kMaxRadii) {
    radiusCount_ = 0;
    return kRadiusCountOutOfRange;
  }
  radiusCount_ = n;
  for (int i = 0; i < n; ++i) radiiMm_[i] = params.radiusMinMm + i * params.radiusStepMm;
  // Level i lies i/7 of the way from greyLevelLow to greyLevelHigh, so index 0 is the low value
  // and index 7 is the high one, each rounded to the nearest integer.
  for (int i = 0; i < kGreyLevelCount; ++i) {
    greyLevels_[i] =
        Nearest(params.greyLevelLow + i * (params.greyLevelHigh - params.greyLevelLow) / 7.0);
  }
  // A radius index remembered from earlier tables is pulled into the new range, so a tracked eye's
  // radius stays a valid index when the count shrinks.
  previousRadiusIndex_ = std::clamp(previousRadiusIndex_, 0, n - 1);
  return {};
}

ImageProcError CPupilProc2::ScalePupilParameters(const ImageScales& scales) {
  // Cleared first, so a failed table build leaves FindPupil returning at once with no candidates.
  scaled_ = false;
  scales_ = scales;
  ImageProcError e = rows_.Build(params_, scales.densityXPixPerMm, scales.densityYPixPerMm,
                                 scales.widthPix, scales.heightPix);
  if (!e.ok()) return e;
  // The column geometry is the row geometry with x and y swapped: densities and sizes are passed
  // in the other order, so the column scan runs along y.
  e = columns_.Build(params_, scales.densityYPixPerMm, scales.densityXPixPerMm, scales.heightPix,
                     scales.widthPix);
  if (!e.ok()) return e;
  histogram_.assign(std::max(rows_.binCount(), columns_.binCount()) + 2, 0);
  // Reserving full chord capacity up front means the per-frame clear and push_back calls below do
  // not reallocate while the counts stay within that capacity.
  members_.reserve(PupilChordStore::kCapacity);
  votePositions_.reserve(PupilChordStore::kCapacity);
  freeLines_.reserve(PupilChordStore::kCapacity);
  freePositions_.reserve(PupilChordStore::kCapacity);
  voteBins_.reserve(PupilChordStore::kCapacity + kPupilBinPadding);
  const std::size_t fitCapacity = PupilChordStore::kCapacity + 3;
  fitPoints_.starts.reserve(fitCapacity);
  fitPoints_.ends.reserve(fitCapacity);
  fitPoints_.lines.reserve(fitCapacity);
  chords_.Prepare(std::max(scales.widthPix, scales.heightPix));
  scaled_ = true;
  return {};
}

PupilEdgeRules CPupilProc2::EdgeRules(const PupilScanGeometry& g) const {
  PupilEdgeRules r;
  r.threshold = threshold_;
  r.edgeWindowPix = g.shortestChordPix;
  r.longestChordPix = g.longestChordPix;
  r.shortestChordPix = g.shortestChordPix;
  r.contrastRatio = params_.contrastRatio;
  r.glintThreshold = params_.glintThreshold;
  return r;
}

// Each edge is clamped at least five pixels from the far border. Example: for a 640-pixel-wide
// image, left -20 becomes 0 and right 700 becomes 639. This needs at least six pixels per side,
// which FindPupil checks before calling.
PixelWindow CPupilProc2::LimitWindow(PixelWindow w, const ImageView& image) const {
  const int width = image.widthPix;
  const int height = image.heightPix;
  w.left = std::clamp(w.left, 0, width - 5);
  w.right = std::clamp(w.right, 5, width - 1);
  w.top = std::clamp(w.top, 0, height - 5);
  w.bottom = std::clamp(w.bottom, 5, height - 1);
  return w;
}

// Builds the bounding box of all pixels at or above the glint threshold within the given rows,
// then grows it by 12 mm on each side. The result may extend past the image; the caller clamps it.
// When no row has a bright pixel, an empty window comes back.
PixelWindow CPupilProc2::BrightRectangle(const ImageView& image, int firstRow, int lastRow) const {
  const auto level = static_cast<std::uint8_t>(
      std::clamp(static_cast<int>(std::ceil(params_.glintThreshold)), 0, 255));
  firstRow = std::max(firstRow, 0);
  lastRow = std::min(lastRow, image.heightPix - 1);
  const int width = image.widthPix;
  int top = firstRow;
  while (top <= lastRow && FirstAtOrAbove(image.row(top), width, level) == width) ++top;
  if (top > lastRow) return {};
  int bottom = lastRow;
  while (FirstAtOrAbove(image.row(bottom), width, level) == width) --bottom;
  // Each row is searched only outside the columns found so far: from the left border up to the
  // leftmost bright column, and from the right border back to the rightmost one.
  int left = width;
  int right = -1;
  for (int y = top; y <= bottom; ++y) {
    const std::uint8_t* row = image.row(y);
    left = std::min(left, FirstAtOrAbove(row, left, level));
    const int beyond = right + 1;
    const int last = LastAtOrAbove(row + beyond, width - beyond, level);
    if (last >= 0) right = beyond + last;
  }
  // Example: at 10 pixels per mm the box grows by 120 pixels on each side.
  const int growX = Nearest(12.0 * scales_.densityXPixPerMm);
  const int growY = Nearest(12.0 * scales_.densityYPixPerMm);
  return {left - growX, top - growY, right + growX, bottom + growY};
}

// Window sizes are in millimetres around the given point. Tracking uses 30×30 at centre plus
// offset, reacquiring uses 55×50 there, and searching beside the other eye uses 61×50 at the plain
// centre. Refinement uses 12×12 at the plain centre, whatever the mode. Example: at 4 pixels per
// mm, 30 mm gives a half width of 60, so the window is 121 pixels wide.
PixelWindow CPupilProc2::SetPupilSearchWindow(const ImageView& image, const PupilSearchRequest& r) {
  const double dx = scales_.densityXPixPerMm;
  const double dy = scales_.densityYPixPerMm;
  // A window of w x h millimetres centred on (x, y).
  auto centred = [&](double x, double y, double wMm, double hMm) {
    const int hw = Nearest(wMm / 2.0 * dx);
    const int hh = Nearest(hMm / 2.0 * dy);
    const int cx = Nearest(x);
    const int cy = Nearest(y);
    return PixelWindow{cx - hw, cy - hh, cx + hw, cy + hh};
  };
  PixelWindow w;
  const double ox = r.centreXPix + r.offsetXPix;
  const double oy = r.centreYPix + r.offsetYPix;
  if (r.refine) {
    w = centred(r.centreXPix, r.centreYPix, 12.0, 12.0);
  } else {
    switch (r.searchMode) {
      case kTrackAtLastPupil:
        w = centred(ox, oy, 30.0, 30.0);
        break;
      case kReacquireAtLastPupil:
        w = centred(ox, oy, 55.0, 50.0);
        break;
      case kSearchBesideOtherEye:
        w = centred(r.centreXPix, r.centreYPix, 2.0 * (8.0 + 45.0 / 2.0), 50.0);
        break;
      case kSearchImageBand:
        w = BrightRectangle(image, r.bandTopRow, r.bandBottomRow);
        break;
      case kSearchWholeImage:
        w = BrightRectangle(image, 0, image.heightPix - 1);
        break;
    }
  }
  // An empty window (for example, no bright pixel in the band) stays empty and is not clamped into
  // a sliver, so FindPupil stops.
  if (w.empty()) return {};
  return LimitWindow(w, image);
}

CPupilProc2::Vote CPupilProc2::VoteSymmetryLine(const PupilScanGeometry& g) {
  Vote best;
  const int binMin = g.binMin();
  // The bin count is capped one below the histogram's size.
  const int binCount = std::min(g.binCount(), static_cast<int>(histogram_.size()) - 1);
  // The chords no candidate has taken yet, in their order, side by side for the 31 passes.
  freeLines_.clear();
  freePositions_.clear();
  for (int i = 0; i < chords_.count(); ++i) {
    if (chords_[i].owner != -1) continue;
    freeLines_.push_back(chords_[i].line);
    freePositions_.push_back(votePositions_[i]);
  }
  const std::size_t freeCount = freeLines_.size();
  voteBins_.resize(freeCount + kPupilBinPadding);
  // Fewer chords than a candidate needs: whatever won, the caller would stop at its few members.
  if (static_cast<int>(freeCount) < g.leastChordCount) return best;
  // The first slope with the largest sum wins, as in the slope by slope vote below.
  std::array<PupilBinPair, PupilScanGeometry::kSlopeCount> pairs;
  const int slopesSet =
      PupilBestBinPairsOfAllSlopes(g.SlopeEntries(0), freeLines_.data(), freePositions_.data(),
                                   freeCount, binMin, binCount, pairs.data());
  // When the all-slopes kernel reports no slopes, the slope-by-slope loop below gives the same
  // vote. The strict comparison keeps the earliest slope on ties in both paths. Adding binMin
  // turns the kernel's relative bin into the absolute bin that the member test in
  // FindCircleCandidates compares with.
  if (slopesSet > 0) {
    for (int k = 0; k < slopesSet; ++k) {
      if (pairs[k].sum > best.sum) best = {pairs[k].sum, k, pairs[k].bin + binMin};
    }
    return best;
  }
  for (int k = 0; k < PupilScanGeometry::kSlopeCount; ++k) {
    // Table entries and positions are bounded by the tables' few thousand steps, so the
    // nearest integer needs no range checks.
    PupilVoteBins(g.SlopeEntries(k), PupilScanGeometry::kEntryStride, freeLines_.data(),
                  freePositions_.data(), freeCount, binMin, voteBins_.data());
    const PupilBinPair pair =
        PupilBestBinPair(voteBins_.data(), freeCount, binCount, histogram_.data());
    if (pair.sum > best.sum) best = {pair.sum, k, pair.bin + binMin};
    // Every free chord in the winning pair of bins: a later slope cannot do better, and only
    // a better one would replace it.
    if (best.sum == static_cast<int>(freeCount)) break;
  }
  return best;
}

int CPupilProc2::TrimChords(const PupilScanGeometry& g, int owner) {
  const int n = static_cast<int>(members_.size());
  if (n == 0) return 0;
  const int mid = n / 2;
  int first = mid;
  while (first > 0 &&
         chords_[members_[first]].line - chords_[members_[first - 1]].line <= g.trimGapLines) {
    --first;
  }
  int last = mid;
  while (last + 1 < n &&
         chords_[members_[last + 1]].line - chords_[members_[last]].line <= g.trimGapLines) {
    ++last;
  }
  for (int i = 0; i < n; ++i) {
    if (i < first || i > last) chords_[members_[i]].owner = -1;
  }
  members_.erase(members_.begin() + last + 1, members_.end());
  members_.erase(members_.begin(), members_.begin() + first);
  for (int m : members_) chords_[m].owner = owner;
  return static_cast<int>(members_.size());
}

bool CPupilProc2::FitCircle(const PupilScanGeometry& g, const Vote& vote, int owner, int radiusFrom,
                            int radiusTo, PupilCircle& circle) {
  (void)owner;
  const double firstLine = chords_[members_.front()].line;
  const double lastLine = chords_[members_.back()].line;
  const double midLine = (firstLine + lastLine) / 2.0;
  const double step = g.radiusStepAcrossPix;
  const int k = step > 0.0 ? Trunc((lastLine - firstLine) / 2.0 / step) : 0;
  // Each tried radius accepts points within half a radius step of it. The inner bound is clamped
  // at zero so a small radius cannot give a negative annulus.
  const double annulusMm = params_.radiusStepMm / 2.0;
  const double ia = 1.0 / g.alongDensity;
  const double ic = 1.0 / g.acrossDensity;

  // The annuli of the radii tried, as bounds of squared distances (mm^2).
  const int radii = radiusTo - radiusFrom + 1;
  std::array<double, kMaxRadii> lo2;
  std::array<double, kMaxRadii> hi2;
  for (int r = radiusFrom; r <= radiusTo; ++r) {
    const double lo = std::max(radiiMm_[r] - annulusMm, 0.0);
    const double hi = radiiMm_[r] + annulusMm;
    lo2[r - radiusFrom] = lo * lo;
    hi2[r - radiusFrom] = hi * hi;
  }
  GatherFitPoints(chords_, members_.data(), members_.size(), fitPoints_);
  const std::size_t n = members_.size();
  const PupilFitCircle best =
      BestFitCircle(fitPoints_, n, {&g, vote.slope, vote.bin, midLine, step, k},
                    {lo2.data(), hi2.data(), radii, ia, ic});
  const int bestRadius = radiusFrom + best.radius;

  // The retained circle's points: coverage and the largest gap between them across the lines.
  const double lo = std::max(radiiMm_[bestRadius] - annulusMm, 0.0);
  const double hi = radiiMm_[bestRadius] + annulusMm;
  const PupilCirclePoints points =
      PointsOnCircle(fitPoints_, n, best.alongPix, best.acrossPix, ia, ic, lo, hi);
  double midSum = 0.0;
  for (int m : members_) midSum += chords_[m].midpointPix;
  const double diameterPix = 2.0 * radiiMm_[bestRadius] * g.acrossDensity;
  circle.radiusIndex = bestRadius;
  circle.acrossPix = best.acrossPix;
  circle.fitAlongPix = best.alongPix;
  // The reported along position is the mean chord midpoint, not the fit's along centre, which is
  // kept separately in fitAlongPix.
  circle.alongPix = midSum / static_cast<double>(n);
  circle.chordCount = static_cast<int>(n);
  circle.pointCount = points.count;
  // With fewer than two points on the circle, the worst values are recorded: no coverage and a
  // full gap. Score then turns the gap term into 0.
  if (points.count < 2 || !(diameterPix > 0.0)) {
    circle.coverage = 0.0;
    circle.largestGap = 1.0;
    return true;
  }
  const double lineStep = std::max(params_.lineStep, 1);
  // Example: 10 points with a line step of 2 on a 2 mm radius at 5 pixels per mm (diameter 20
  // pixels) give coverage 1.0. A largest gap of 4 lines gives 0.2.
  circle.coverage = std::min(points.count * lineStep / diameterPix, 1.0);
  circle.largestGap = std::min(points.largestGapLines / diameterPix, 1.0);
  return true;
}

// Chords are collected afresh on each call, so ownership starts clear for every scan. Each pass
// votes a line among the free chords, takes the chords in that bin and the next as members, trims
// them and fits a circle. The loop ends when a vote fails, when too few chords match, or when
// maxCircles circles are found.
int CPupilProc2::FindCircleCandidates(const ImageView& image, bool alongRows,
                                      const PixelWindow& window, int maxCircles, int radiusIndex,
                                      PupilCircle* circles) {
  const PupilScanGeometry& g = alongRows ? rows_ : columns_;
  chords_.Clear();
  chords_.Collect(image, alongRows, window, params_.lineStep, EdgeRules(g));
  if (chords_.count() < g.leastChordCount || radiusCount_ == 0) return 0;
  votePositions_.resize(chords_.count());
  for (int i = 0; i < chords_.count(); ++i)
    votePositions_[i] = g.VotePosition(chords_[i].midpointPix);

  int radiusFrom = 0;
  int radiusTo = radiusCount_ - 1;
  // With a known radius index, only it and its neighbours are tried. Example: with 7 radii and
  // index 6, radii 5 and 6 are tried.
  if (radiusIndex >= 0) {
    const int p = std::clamp(radiusIndex, 0, radiusCount_ - 1);
    radiusFrom = std::max(p - 1, 0);
    radiusTo = std::min(p + 1, radiusCount_ - 1);
  }

  int found = 0;
  while (found < maxCircles) {
    throttle_.Check();
    const Vote vote = VoteSymmetryLine(g);
    if (vote.slope < 0) break;
    members_.clear();
    for (int i = 0; i < chords_.count(); ++i) {
      PupilChord& c = chords_[i];
      if (c.owner != -1) continue;
      const int bin = Nearest(g.Entry(vote.slope, c.line) - votePositions_[i]);
      if (bin == vote.bin || bin == vote.bin + 1) members_.push_back(i);
    }
    if (static_cast<int>(members_.size()) < g.leastChordCount) break;
    if (TrimChords(g, found) < g.leastChordCount) {
      for (int m : members_) chords_[m].owner = kDroppedOwner;
      continue;
    }
    FitCircle(g, vote, found, radiusFrom, radiusTo, circles[found]);
    ++found;
  }
  return found;
}

// The row circle's along value is x and its across value is y; the column circle has them the
// other way round. The score is the product of five criteria: centre distance in millimetres,
// largest gap, the lesser coverage, whether both radii lie in range, and radius difference.
// Example: gaps of 0.1 and 0.2 give a gap term of 0.8.
double CPupilProc2::Score(const PupilCircle& a, const PupilCircle& b) const {
  const double w = params_.membershipWeight;
  // Centres of the two scans in image coordinates: the row scan runs along x.
  const double ax = a.alongPix;
  const double ay = a.acrossPix;
  const double bx = b.acrossPix;
  const double by = b.alongPix;
  const double d =
      std::hypot((ax - bx) / scales_.densityXPixPerMm, (ay - by) / scales_.densityYPixPerMm);
  const double ra = radiiMm_[a.radiusIndex];
  const double rb = radiiMm_[b.radiusIndex];
  const double gap = 1.0 - std::max(a.largestGap, b.largestGap);
  const double coverage = std::min(a.coverage, b.coverage);
  const bool radiiInRange = ra >= params_.radiusMinMm && ra <= params_.radiusMaxMm &&
                            rb >= params_.radiusMinMm && rb <= params_.radiusMaxMm;
  const double dr = std::fabs(ra - rb);

  double score = FuzzyCriterion{0.0, params_.centreDistanceMm, w}.Evaluate(
      d, std::max(0.0, 1.0 - d / params_.centreDistanceMm));
  score *= FuzzyCriterion{1.0 - params_.gapLimit, 1.0, w}.Evaluate(gap, gap);
  score *= FuzzyCriterion{params_.coverageMin, 1.0, w}.Evaluate(coverage, coverage);
  score *= FuzzyCriterion{0.5, 1.0, w}.Evaluate(radiiInRange ? 1.0 : 0.0, 1.0);
  score *= FuzzyCriterion{0.0, params_.sizeDifferenceMm, w}.Evaluate(
      dr, std::max(0.0, 1.0 - dr / params_.sizeDifferenceMm));
  return score;
}

// Keeps candidates_ sorted by descending score within its fixed size. A new entry goes after all
// entries with an equal or higher score, and the last entry falls off when the list is full.
// Example: capacity 3 with 0.9, 0.7, 0.5 plus 0.8 gives 0.9, 0.8, 0.7. A score below a full list
// is not stored.
void CPupilProc2::Insert(const PupilCandidate& c) {
  const int capacity = static_cast<int>(candidates_.size());
  int pos = candidateCount_;
  while (pos > 0 && candidates_[pos - 1].score < c.score) --pos;
  if (pos >= capacity) return;
  const int last = std::min(candidateCount_, capacity - 1);
  for (int i = last; i > pos; --i) candidates_[i] = candidates_[i - 1];
  candidates_[pos] = c;
  candidateCount_ = std::min(candidateCount_ + 1, capacity);
}

void CPupilProc2::FindPupil(const ImageView& image, const PupilSearchRequest& request) {
  // Results are reset before any check, so every early return leaves no candidates, an empty
  // window and zero scan times.
  candidateCount_ = 0;
  rowScanMs_ = 0.0;
  columnScanMs_ = 0.0;
  searchWindow_ = {};
  if (!scaled_ || image.empty() || image.widthPix != scales_.widthPix ||
      image.heightPix != scales_.heightPix || image.widthPix < 6 || image.heightPix < 6) {
    return;
  }
  searchWindow_ = SetPupilSearchWindow(image, request);
  if (searchWindow_.empty()) return;

  ProcessClock& clock = throttle_.clock();
  const double t0 = clock.NowMs();
  // A tracked eye keeps its radius within a step.
  const int rowRadius = request.channelState != kEyeLost ? previousRadiusIndex_ : -1;
  const int rowCount = FindCircleCandidates(image, true, searchWindow_, kMaxCandidates, rowRadius,
                                            rowCircles_.data());
  const double t1 = clock.NowMs();
  rowScanMs_ = t1 - t0;

  const double dx = scales_.densityXPixPerMm;
  const double dy = scales_.densityYPixPerMm;
  // Each row-scan circle is confirmed by a column scan in a 12×12 mm window around its centre.
  // Every column circle that scores above the threshold becomes its own candidate, so one row
  // circle can yield several.
  for (int i = 0; i < rowCount; ++i) {
    const PupilCircle& rc = rowCircles_[i];
    // 12 mm x 12 mm around the row scan's centre.
    const int cx = Nearest(rc.alongPix);
    const int cy = Nearest(rc.acrossPix);
    const int hw = Nearest(6.0 * dx);
    const int hh = Nearest(6.0 * dy);
    const PixelWindow cw = LimitWindow({cx - hw, cy - hh, cx + hw, cy + hh}, image);
    // The confirmation tries the candidate's radius and its neighbours: a pupil seen at an
    // angle is an ellipse whose height and width differ by more than a radius step.
    const int n = FindCircleCandidates(image, false, cw, kMaxConfirmations, rc.radiusIndex,
                                       columnCircles_.data());
    for (int j = 0; j < n; ++j) {
      const PupilCircle& cc = columnCircles_[j];
      const double score = Score(rc, cc);
      // Written as a negated comparison so that a NaN score is also rejected.
      if (!(score > params_.scoreThreshold)) continue;
      PupilCandidate c;
      c.xPix = rc.alongPix;
      // The candidate's x comes from the row scan's mean chord midpoint and its y from the column
      // scan's. The radius is the row circle's.
      c.yPix = cc.alongPix;
      c.rowFitYPix = rc.acrossPix;
      c.columnFitXPix = cc.acrossPix;
      c.radiusIndex = rc.radiusIndex;
      c.radiusMm = radiiMm_[rc.radiusIndex];
      c.chordCount = rc.chordCount + cc.chordCount;
      c.coverage = std::min(rc.coverage, cc.coverage);
      c.largestGap = std::max(rc.largestGap, cc.largestGap);
      c.score = score;
      Insert(c);
    }
  }
  columnScanMs_ = clock.NowMs() - t1;
}

}  // namespace vistrel
