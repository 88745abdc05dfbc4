// The pupil finder's innermost loops over chords and chord ends, as plain functions over arrays:
// the vote bins of the free chords for one slope, the best pair of neighbouring bins among them,
// and how many chord ends lie within each annulus around a trial centre of the circle fit. Each has
// an AVX2 path (chosen by SimdLevel) and a portable one that give identical results: the same
// operations in the same order for every value, only more values at a time.
#pragma once

#include <cstddef>
#include <vector>

#include "PupilChords.h"

namespace vistrel {

// bins[i] := Nearest(entries[lines[i] * stride] - positions[i]) - binMin for i in 0..n-1 (the
// values are table positions, well inside the int range).
void PupilVoteBins(const float* entries, std::ptrdiff_t stride, const int* lines,
                   const double* positions, std::size_t n, int binMin, int* bins);

// The best pair of neighbouring bins (bin, bin + 1) of one slope's vote: the largest number of
// chords voting for either bin, and the lowest such bin on ties. Only bins 1..binCount - 1
// count; sum 0 when no chord votes for one of them.
struct PupilBinPair {
  int sum = 0;
  int bin = 0;
};
// bins: the n chords' bins, in a buffer of at least n + kPupilBinPadding values (the pad is
// overwritten). counts: binCount + 1 zeroes, left zero on return.
inline constexpr std::size_t kPupilBinPadding = 32;
PupilBinPair PupilBestBinPair(int* bins, std::size_t n, int binCount, int* counts);

// Every slope's best pair at once, from the free chords' lines and vote positions: pairs[k] is
// what PupilBestBinPair gives for slope k's bins (PupilVoteBins of slope k, less binMin), for k in
// 0..kPupilVoteSlopes - 1. `entries` holds kPupilSlopeLanes entries a line, slope 0 first (the
// entries of slope kPupilVoteSlopes and beyond are read and not used). The chords are taken one
// at a time, every slope in the lanes of one vector: no gathered loads, and one count of each
// slope's few bins. Returns the number of slopes whose pairs it set: all of them, or, where a
// slope's chords all vote for one pair of bins (a tracked pupil's chords mostly do), the slopes
// up to that one, whose pair holds every chord, with the slopes before it at sum 0 (each holds
// fewer chords): the first slope with the largest sum is the vote's winner either way. Returns
// 0, with pairs unset, where it cannot take the vote: no AVX2, more than
// kPupilAllSlopesMaxChords chords, or a slope (up to that one) whose bins spread over more than
// kPupilAllSlopesMaxSpread bins or reach bin 0 or binCount; the vote is then taken slope by slope.
inline constexpr int kPupilVoteSlopes = 31;
inline constexpr int kPupilSlopeLanes = 32;
inline constexpr std::size_t kPupilAllSlopesMaxChords = 255;
inline constexpr int kPupilAllSlopesMaxSpread = 31;
int PupilBestBinPairsOfAllSlopes(const float* entries, const int* lines, const double* positions,
                                 std::size_t n, int binMin, int binCount, PupilBinPair* pairs);

// The member chords of a circle fit, laid out for its many trial centres: their starts, ends
// and lines side by side, padded to a multiple of four chords with NaN lines (no distance of a
// pad lies within any annulus).
struct PupilFitPoints {
  std::vector<double> starts;
  std::vector<double> ends;
  std::vector<double> lines;
};
// Lays out members[0..n-1] (indices into chords).
void GatherFitPoints(const PupilChordStore& chords, const int* members, std::size_t n,
                     PupilFitPoints& out);

// counts[r] := how many ends of the chords first..last-1 of `points` lie at a squared distance
// (mm^2) within [lo2[r], hi2[r]] from the centre (along, across), for r in 0..radii-1; ia and
// ic are mm per pixel along and across the lines. A squared distance is ((end - along) x ia)^2
// + ((line - across) x ic)^2, computed in that order for every end. `first` is a multiple of
// four, and `last` one too or the padded count of chords.
void CountEndsInAnnuli(const PupilFitPoints& points, std::size_t first, std::size_t last,
                       double along, double across, double ia, double ic, const double* lo2,
                       const double* hi2, int radii, int* counts);

// The same count for a trial centre that matters only where some radius holds at least `least`
// ends: false where none does, found as soon as none can (each one's ends so far, plus the two
// of every chord not yet counted, fewer than `least`). Where it returns true, counts[r] is exact
// for every radius that holds at least `least` ends; a radius given up on is left with a count
// below `least`.
bool CountEndsInAnnuliReaching(const PupilFitPoints& points, std::size_t first, std::size_t last,
                               double along, double across, double ia, double ic, const double* lo2,
                               const double* hi2, int radii, int least, int* counts);

}  // namespace vistrel
