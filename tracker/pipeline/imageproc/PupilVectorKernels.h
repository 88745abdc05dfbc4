// The pupil finder's innermost loops over chords and chord ends, as plain functions over arrays:
// the vote bins of the free chords for one slope, the best pair of neighbouring bins among them,
// the squared distances of chord ends from a
// trial centre, and how many of those lie within an annulus. Each has an AVX2 path (chosen by
// SimdLevel) and a portable one that give identical results: the same operations in the same
// order for every value, only more values at a time.
#pragma once

#include <cstddef>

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

// For each member chord (indices into chords), two values in member order: the squared
// distances, in mm^2, of its start and end point from the centre (along, across); ia and ic are
// mm per pixel along and across the lines.
void PupilEndDistances(const PupilChordStore& chords, const int* members, std::size_t n,
                       double along, double across, double ia, double ic, double* out);

// How many of the n values v[i] lie within [lo, hi].
int CountWithin(const double* v, std::size_t n, double lo, double hi);

}  // namespace vistrel
