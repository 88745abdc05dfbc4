// From pupil candidates to the eye a channel takes: the candidates sorted by score, the table of
// candidates that have a glint pair beside them, and the eye-pair test that picks two entries
// lying as a user's two eyes lie in a whole-image search.
//
// Plain functions over an image view, the candidates and the glint finder; no allocation.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "CCRProc2.h"
#include "CPupilProc2.h"
#include "EyeCodes.h"
#include "FeatureRecord.h"
#include "ImageScales.h"
#include "ImageView.h"

namespace vistrel {

// A pupil candidate with the two glints found beside it.
struct EyePairEntry {
  PupilCandidate candidate;  // as the pupil finder found it
  FeatureRecord pupil;       // position, score and radius of the candidate
  FeatureRecord glint1;      // smaller x
  FeatureRecord glint2;
};

struct EyePairTable {
  static constexpr int kCapacity = 110;
  std::array<EyePairEntry, kCapacity> entries{};
  std::int32_t count = 0;
  std::int32_t taken = 0;  // the entry the channel took from the last search
};

// Two entries that lie as the user's two eyes: the first of them, which eye it is, and the
// pupils' distance in pixels of horizontal density.
struct EyePairMatch {
  int entry = 0;
  EyeSide side = kLeftEye;
  double interPupilDistancePix = 0.0;
};

// Upper bound of the eye-pair test's distance between two pupils.
inline constexpr double kMaxEyePairDistanceMm = 80.0;

// Best score first, by selection sort: the first of equal scores moves ahead.
void SortCandidatesByScore(std::span<PupilCandidate> candidates);

// Fills `table` with the candidates, in order, that have a glint pair beside them (one entry per
// candidate, at most the table's capacity). Unless `wholeImage`, it stops at the first entry.
// Returns the entry count.
int CollectEyePairs(const ImageView& image, std::span<const PupilCandidate> candidates,
                    CCRProc2& glintFinder, bool wholeImage, EyePairTable& table);

// The first two entries (i < j) whose pupils lie more than 40 mm and less than
// kMaxEyePairDistanceMm apart, less than 45 degrees from the horizontal; none when no two do.
std::optional<EyePairMatch> FindEyePair(const EyePairTable& table, const ImageScales& scales);

// The side test of an eye whose side is not established: the face between the eyes is brighter
// than what lies beyond them, so the user's right eye (on the image's left) has the brighter
// column on its image-right side. Compares the mean grey of the columns 62.5 mm either side of
// the pupil over the eye column's height; none when the column has no rows.
std::optional<EyeSide> SideByColumnBrightness(const ImageView& image, const ImageScales& scales,
                                              double pupilXPix, double pupilYPix,
                                              double columnHeightMm);

}  // namespace vistrel
