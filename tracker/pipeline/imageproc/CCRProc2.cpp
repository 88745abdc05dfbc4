// The glint finder: coarse and fine blobs, blob criteria, pair criteria and the gap check.
#include "CCRProc2.h"

#include <algorithm>
#include <cmath>

#include "Rounding.h"

namespace vistrel {

// Init must run before SetupForImageSize, because the setup overwrites the gates of offset,
// separation and level that are set here.
void CCRProc2::Init(const GlintParameters& params) {
  params_ = params;
  contrast_ = {params.contrastMin, 255.0, params.contrastWeight};
  offset_ = {0.0, 1.0, params.offsetWeight};
  size_ = {params.sizeGate, 1.0, params.sizeWeight};
  separation_ = {0.0, 1.0, params.separationWeight};
  level_ = {0.0, 1.0, params.levelWeight};
  centring_ = {0.0, 1.0, params.centringWeight};
}

void CCRProc2::SetupForImageSize(const ImageScales& scales) {
  scales_ = scales;
  const double dx = scales.densityXPixPerMm;
  const double dy = scales.densityYPixPerMm;
  coarseGeometry_.Build(params_, false, scales.widthPix, scales.heightPix, dx, dx, dy);
  // The fine geometry gets height and width swapped and dy as its first density, because its lines
  // are image columns.
  fineGeometry_.Build(params_, true, scales.heightPix, scales.widthPix, dy, dx, dy);
  expectedSeparation_ = params_.pairSeparationMm * dx;
  windowDrop_ = Nearest(params_.windowDropMm * dy);
  offset_.upperGate = params_.offsetGateMm * dy;
  separation_.lowerGate = params_.separationLowerGateMm * dx;
  separation_.upperGate = params_.separationUpperGateMm * dx;
  levelScalePix_ = params_.levelScaleMm * dy;
  level_.upperGate = levelScalePix_;
  // The bin histogram covers every bin a line of either geometry can reach.
  bins_.assign(std::max(coarseGeometry_.binCount, fineGeometry_.binCount) + 3, 0);
  setUp_ = true;
}

// Candidates stay sorted by descending score, and a new one goes after any with an equal score;
// for example, inserting 0.7 into [0.9, 0.5] gives [0.9, 0.7, 0.5]. When all 24 slots are full,
// the lowest is shifted out, and a candidate that ranks below all 24 is dropped.
void CCRProc2::InsertCandidate(const FeatureRecord& c) {
  int pos = candidateCount_;
  while (pos > 0 && candidates_[pos - 1].score < c.score) --pos;
  if (pos >= kMaxCandidates) return;
  const int last = std::min(candidateCount_, kMaxCandidates - 1);
  for (int i = last; i > pos; --i) candidates_[i] = candidates_[i - 1];
  candidates_[pos] = c;
  candidateCount_ = std::min(candidateCount_ + 1, kMaxCandidates);
}

bool CCRProc2::GapIsDark(const ImageView& image, const FeatureRecord& a,
                         const FeatureRecord& b) const {
  // The gap is the column midway between the pair, from a quarter of the fine window above a's row
  // to a quarter below, clamped to the image; any pixel above the brightness threshold there
  // rejects the pair.
  const double h = params_.fineWindowAlongMm * scales_.densityYPixPerMm;
  const int column = std::clamp(Nearest((a.xPix + b.xPix) / 2.0), 0, image.widthPix - 1);
  const int from = std::clamp(Nearest(a.yPix - h / 4.0), 0, image.heightPix - 1);
  const int to = std::clamp(Nearest(a.yPix + h / 4.0), 0, image.heightPix - 1);
  for (int y = from; y <= to; ++y) {
    if (image.at(column, y) > params_.brightnessThreshold) return false;
  }
  return true;
}

int CCRProc2::FindGlints(const ImageView& image, double candidateXPix, double candidateYPix) {
  // The counts are reset before the early return, so a refused image reports neither candidates
  // nor a result.
  candidateCount_ = 0;
  resultCount_ = 0;
  coarse_.runCount = 0;
  coarse_.blobCount = 0;
  if (!setUp_ || image.empty() || image.widthPix != scales_.widthPix ||
      image.heightPix != scales_.heightPix) {
    return 0;
  }
  const double brightness = params_.brightnessThreshold;
  searchCentreX_ = Nearest(candidateXPix);
  searchCentreY_ = Nearest(candidateYPix) + windowDrop_;
  coarse_.SetSearchWindow(coarseGeometry_, searchCentreX_, searchCentreY_);
  coarse_.ExtractBlobs(image, coarseGeometry_, kMaxCoarseBlobs, brightness, params_.contrastMin,
                       bins_);

  const double coarseUnit = std::max(coarseGeometry_.unitLength, 1);
  const double fineUnit = std::max(fineGeometry_.unitLength, 1);
  for (int ci = 0; ci < coarse_.blobCount; ++ci) {
    const GlintBlob& c = coarse_.blobs[ci];
    GlintWindow& fine = fine_[ci];
    // The fine geometry runs along columns: its lines are image columns.
    fine.SetSearchWindow(fineGeometry_, Trunc(c.line), Trunc(c.centre));
    fine.ExtractBlobs(image, fineGeometry_, kMaxFineBlobs, brightness, params_.contrastMin, bins_);
    for (int bi = 0; bi < fine.blobCount; ++bi) {
      const GlintBlob& b = fine.blobs[bi];
      // Contrast is the ratio of the brightest pixel to the background, or the raw brightest value
      // when the background is 0; for example, 200 over 50 gives 4 and a membership of 0.75.
      const double cx = fine.background > 0 ? static_cast<double>(b.brightest) / fine.background
                                            : static_cast<double>(b.brightest);
      const double contrast = contrast_.Evaluate(cx, std::max(1.0 - 1.0 / cx, 0.0));
      const double ox = std::fabs(c.line - b.centre);
      // For example, an offset of 2 pixels with a fine unit of 8 gives 0.75.
      const double offset = offset_.Evaluate(ox, std::max(1.0 - ox / fineUnit, 0.0));
      const double sx = (c.runCount / coarseUnit) * (b.runCount / fineUnit);
      const double sv = std::min(sx, 1.0);
      const double size = size_.Evaluate(sv, sv);
      const double score = contrast * offset * size;
      if (score == 0.0) continue;
      FeatureRecord f;
      // The position takes x from the coarse blob and y from the fine blob.
      f.xPix = c.centre;
      f.yPix = b.centre;
      f.coarseRunCount = c.runCount;
      f.fineRunCount = b.runCount;
      f.score = score;
      InsertCandidate(f);
    }
  }

  const double expected = expectedSeparation_;
  const double windowHeight = coarse_.bottom - coarse_.top;
  double best = 0.0;
  int bestI = -1;
  int bestJ = -1;
  // Every ordered pair is tried, and order matters: the gap check is centred on a's row.
  for (int i = 0; i < candidateCount_; ++i) {
    for (int j = 0; j < candidateCount_; ++j) {
      if (i == j) continue;
      const FeatureRecord& a = candidates_[i];
      const FeatureRecord& b = candidates_[j];
      const double sx = std::fabs(a.xPix - b.xPix);
      // For example, an expected separation of 20 with a measured 25 gives 0.75.
      const double sepV =
          expected > 0.0 ? std::max(1.0 - std::fabs(sx - expected) / expected, 0.0) : 0.0;
      const double lx = std::fabs(a.yPix - b.yPix);
      const double levV = std::max(1.0 - lx / levelScalePix_, 0.0);
      const double mx = std::fabs((a.yPix + b.yPix) / 2.0 - searchCentreY_);
      const double cenV = windowHeight > 0.0 ? std::max(1.0 - mx / windowHeight, 0.0) : 0.0;
      const double pair = separation_.Evaluate(sx, sepV) * level_.Evaluate(lx, levV) *
                          centring_.Evaluate(cenV, cenV) * a.score * b.score;
      // The gap walk runs only for a pair that beats the best so far; the negated test also turns
      // away a zero or NaN product.
      if (!(pair > best)) continue;
      if (!GapIsDark(image, a, b)) continue;
      best = pair;
      bestI = i;
      bestJ = j;
    }
  }
  if (bestI < 0) return 0;
  const FeatureRecord a = candidates_[bestI];
  const FeatureRecord b = candidates_[bestJ];
  // The pair overwrites slots 0 and 1, while candidateCount keeps its value.
  candidates_[0] = a;
  candidates_[1] = b;
  resultCount_ = 2;
  return resultCount_;
}

}  // namespace vistrel
