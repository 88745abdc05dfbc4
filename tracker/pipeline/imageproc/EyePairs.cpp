// Candidate order, the table of pupils with glint pairs, the eye-pair test and the side test.
#include "EyePairs.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Rounding.h"

namespace vistrel {

void SortCandidatesByScore(std::span<PupilCandidate> c) {
  const std::size_t n = c.size();
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t best = i;
    for (std::size_t j = i + 1; j < n; ++j) {
      // The strict comparison keeps the earlier of equal scores; selection sort takes n²
      // comparisons.
      if (c[j].score > c[best].score) best = j;
    }
    std::swap(c[i], c[best]);
  }
}

int CollectEyePairs(const ImageView& image, std::span<const PupilCandidate> candidates,
                    CCRProc2& glintFinder, bool wholeImage, EyePairTable& table) {
  // Reset first, so a search that finds no glint pair reports 0 entries.
  table.count = 0;
  for (const PupilCandidate& c : candidates) {
    if (table.count >= EyePairTable::kCapacity) break;
    // Only a candidate with exactly two glints makes an entry, read from the glint finder's first
    // two candidates.
    if (glintFinder.FindGlints(image, c.xPix, c.yPix) != 2) continue;
    const FeatureRecord& a = glintFinder.candidate(0);
    const FeatureRecord& b = glintFinder.candidate(1);
    EyePairEntry& e = table.entries[table.count++];
    e.candidate = c;
    e.pupil = FeatureRecord{};
    e.pupil.xPix = c.xPix;
    e.pupil.yPix = c.yPix;
    e.pupil.score = c.score;
    e.pupil.radiusIndex = c.radiusIndex;
    e.pupil.radiusMm = c.radiusMm;
    // On equal x, a becomes glint1.
    e.glint1 = a.xPix <= b.xPix ? a : b;
    e.glint2 = a.xPix <= b.xPix ? b : a;
    // A tracking search takes only the best candidate that has glints.
    if (!wholeImage) break;
  }
  return table.count;
}

std::optional<EyePairMatch> FindEyePair(const EyePairTable& table, const ImageScales& scales) {
  const double dx = scales.densityXPixPerMm;
  const double dy = scales.densityYPixPerMm;
  for (int i = 0; i < table.count; ++i) {
    for (int j = i + 1; j < table.count; ++j) {
      const FeatureRecord& a = table.entries[i].pupil;
      const FeatureRecord& b = table.entries[j].pupil;
      // Pixel offsets are converted to millimetres per axis, so the distance and angle are in
      // millimetres.
      const double ddx = (a.xPix - b.xPix) / dx;
      const double ddy = (a.yPix - b.yPix) / dy;
      const double d = std::hypot(ddx, ddy);
      if (d > 40.0 && d < kMaxEyePairDistanceMm &&
          std::atan2(std::fabs(ddy), std::fabs(ddx)) < 0.7853981633973) {
        // ddx > 0 (entry i at larger x) marks entry i as the left eye. The distance goes back to
        // pixels at horizontal density: 60 mm at 10 px/mm gives 600 px.
        return EyePairMatch{i, ddx > 0.0 ? kLeftEye : kRightEye, dx * d};
      }
    }
  }
  return std::nullopt;
}

std::optional<EyeSide> SideByColumnBrightness(const ImageView& im, const ImageScales& scales,
                                              double pupilXPix, double pupilYPix,
                                              double columnHeightMm) {
  const double dx = scales.densityXPixPerMm;
  // For example, 60 mm at 5 px/mm gives a 300-row column centred on the pupil.
  const int h = Trunc(columnHeightMm * scales.densityYPixPerMm);
  const int top = std::clamp(Trunc(pupilYPix) - h / 2, 0, im.heightPix - 1);
  // Top is clamped into the image and bottom is clipped, so near the bottom edge the column is
  // shorter.
  const int bottom = std::min(top + h - 1, im.heightPix - 1);
  const int xRight = std::clamp(Trunc(pupilXPix + 62.5 * dx), 0, im.widthPix - 1);
  const int xLeft = std::clamp(Trunc(pupilXPix - 62.5 * dx), 0, im.widthPix - 1);
  const int rows = bottom - top + 1;
  // No rows when the height in pixels truncates to 0 or below.
  if (rows <= 0) return std::nullopt;
  long sumRight = 0;
  long sumLeft = 0;
  for (int y = top; y <= bottom; ++y) {
    sumRight += im.at(xRight, y);
    sumLeft += im.at(xLeft, y);
  }
  // The means use integer division, and equal means give the left eye.
  return sumRight / rows > sumLeft / rows ? kRightEye : kLeftEye;
}

}  // namespace vistrel
