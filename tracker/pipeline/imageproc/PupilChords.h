// The pupil finder's chords: dark runs with sharp edges on the scanned lines of a search window,
// the raw material of its circle candidates. A run starts where the grey value falls below the
// pupil threshold with a bright (but not glint-bright) side before it and ends where it rises
// back with a bright side after it; starts and ends are paired into chords of a plausible
// length. At most 2400 chords are kept per search.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ImageView.h"
#include "PixelWindow.h"

namespace vistrel {

struct PupilChord {
  double startPix = 0.0;  // sub-pixel positions along the line
  double endPix = 0.0;
  std::int32_t line = 0;  // row (row scan) or column (column scan)
  double midpointPix = 0.0;
  std::int32_t owner = -1;  // candidate that took it, -1 none
};

// An edge found on one line: its sub-pixel position and the brightest pixel on its dark side.
struct PupilLineEdge {
  double positionPix = 0.0;
  int darkSideBrightest = 0;
};

// What the edge scan of one direction needs, in pixels.
struct PupilEdgeRules {
  int threshold = 0;      // pixels darker than this count as pupil
  int edgeWindowPix = 1;  // the shortest chord
  int longestChordPix = 0;
  int shortestChordPix = 0;
  double contrastRatio = 1.7;
  double glintThreshold = 175.0;
};

// Finds the starts and ends on one line: pixels `line[i * step]` for i in 0..length-1, walked
// from `from` to `to` (inclusive). Neighbour windows are clipped to the line, never read beyond
// it. The output vectors are cleared first. A contiguous line (step 1) is read as the bits of its
// dark pixels, a strided one pixel by pixel; both find the same edges.
void ScanLineEdges(const std::uint8_t* line, std::ptrdiff_t step, int length, int from, int to,
                   const PupilEdgeRules& rules, std::vector<PupilLineEdge>& starts,
                   std::vector<PupilLineEdge>& ends);

class PupilChordStore {
 public:
  static constexpr int kCapacity = 2400;

  // Makes room for the edges of lines up to maxLineLength pixels (no allocation while scanning).
  void Prepare(int maxLineLength);
  void Clear() { count_ = 0; }

  // Scans the window's lines every lineStep lines (rows when alongRows, else columns) and
  // appends chords: each start paired with up to two following ends at a distance between the
  // shortest and the longest chord, unless either edge's dark side holds a pixel brighter than
  // the threshold. Stops at the capacity.
  void Collect(const ImageView& image, bool alongRows, const PixelWindow& window, int lineStep,
               const PupilEdgeRules& rules);

  int count() const { return count_; }
  PupilChord& operator[](int i) { return chords_[i]; }
  const PupilChord& operator[](int i) const { return chords_[i]; }

 private:
  // Pairs the starts and ends found on one line into chords.
  void PairEdges(int line, const PupilEdgeRules& rules);

  std::array<PupilChord, kCapacity> chords_;
  int count_ = 0;
  std::vector<PupilLineEdge> starts_;
  std::vector<PupilLineEdge> ends_;
  std::vector<std::uint32_t> lineBits_;     // a line's dark pixels, one bit each
  std::vector<std::uint8_t> transposed_;    // a column scan's window, one column after another
  int transposedFirstLine_ = 0;             // the column the transposed copy begins with
  std::vector<std::uint8_t> columnMinima_;  // a column scan's darkest pixel of each column
};

}  // namespace vistrel
