// Runs and blobs of the glint finder.
#include "GlintBlobs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "PixelSearch.h"
#include "PixelTranspose.h"
#include "Rounding.h"

namespace vistrel {

void GlintScanGeometry::Build(const GlintParameters& p, bool fineGeometry, int lineLengthPix,
                              int lineCountPix, double density, double densityX, double densityY) {
  fine = fineGeometry;
  lineLength = lineLengthPix;
  lineCount = lineCountPix;
  maxRunLength = Nearest(p.maxRunLengthMm * density);
  maxLineGap = Nearest(p.maxLineGapMm * density);
  minRunLength = Nearest(p.minRunLengthMm * density);
  unitLength = Nearest(p.unitLengthMm * density);
  halfUnit = Nearest(p.halfFactor * density);
  leastRunCount = std::max(Nearest(p.sizeGate * p.halfFactor * density), 1);
  binWidth = std::max(p.binWidthMm * density, 1.0);
  binCount = Trunc(std::ceil(lineLength / binWidth));
  if (fine) {
    windowAcross = Nearest(p.fineWindowAcrossMm * densityX);
    windowAlong = Nearest(p.fineWindowAlongMm * densityY);
  } else {
    windowAlong = Nearest(p.coarseWindowWidthMm * densityX);
    windowAcross = Nearest(p.coarseWindowHeightMm * densityY);
  }
}

void GlintWindow::SetSearchWindow(const GlintScanGeometry& g, int alongCentre, int acrossCentre) {
  top = std::max(acrossCentre - g.windowAcross / 2, 0);
  bottom = std::min(acrossCentre - g.windowAcross / 2 + g.windowAcross - 1, g.lineCount - 1);
  left = std::max(alongCentre - g.windowAlong / 2, 0);
  right = std::min(alongCentre - g.windowAlong / 2 + g.windowAlong - 1, g.lineLength - 1);
}

namespace {

// The grey level from which a pixel is brighter than `brightness`, or -1 when no pixel before a
// run can be dark (every pixel is brighter than a negative level) or no pixel is brighter (than
// 255 or than NaN): then no run starts.
int RunLevel(double brightness) {
  if (!(brightness < 255.0) || brightness < 0.0) return -1;
  return static_cast<int>(std::floor(brightness)) + 1;
}

// The first index from i on (at most last + 1) where a pixel at or above `level` follows one
// below it: where a run starts. p[i - 1] must exist.
int NextRunStart(const std::uint8_t* p, int i, int last, std::uint8_t level) {
  while (i <= last) {
    i += FirstAtOrAbove(p + i, last - i + 1, level);
    if (i > last || p[i - 1] < level) return i;
    i += FirstBelow(p + i, last - i + 1, level);  // inside a run that began before i
  }
  return i;
}

// The background grey level of a fine window: the smallest level at which the count of its
// pixels not brighter than `brightness`, counted from the darkest, reaches half of them (0 when
// there are none). Every pixel is counted, in two histograms in turn so that a stretch of equal
// pixels does not wait on one count; the dark ones are the levels up to the brightness.
int BackgroundLevel(const std::uint8_t* pixels, std::size_t n, double brightness) {
  const int darkest = std::isnan(brightness) ? -1
                      : brightness >= 255.0  ? 255
                                             : static_cast<int>(std::floor(brightness));
  if (darkest < 0) return 0;
  std::array<std::array<int, 256>, 2> counts{};
  std::size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    ++counts[0][pixels[i]];
    ++counts[1][pixels[i + 1]];
  }
  if (i < n) ++counts[0][pixels[i]];
  // The dark pixels are all but the few brighter ones.
  int bright = 0;
  for (int level = darkest + 1; level < 256; ++level) bright += counts[0][level] + counts[1][level];
  const int dark = static_cast<int>(n) - bright;
  if (dark <= 0) return 0;
  int running = 0;
  for (int level = 0; level <= darkest; ++level) {
    running += counts[0][level] + counts[1][level];
    if (2 * running >= dark) return level;
  }
  return 0;
}

}  // namespace

void GlintWindow::ExtractRuns(const ImageView& image, const GlintScanGeometry& g, double brightness,
                              double contrastMin) {
  runCount = 0;
  background = 0;
  const int lastPos = std::min(right, g.lineLength - 1);
  const int firstPos = std::max(left, 0);
  const int firstLine = std::max(top, 0);
  const int lastLine = std::min(bottom, g.lineCount - 1);
  if (firstPos > lastPos || firstLine > lastLine) return;
  const int span = lastPos - firstPos + 1;
  if (g.fine) {
    // The window's columns, one after the other, so that each is read as a contiguous line.
    const std::size_t pixels = static_cast<std::size_t>(lastLine - firstLine + 1) * span;
    transposed_.resize(pixels);
    TransposeWindow(image, {firstLine, firstPos, lastLine, lastPos}, transposed_.data());
    background = BackgroundLevel(transposed_.data(), pixels, brightness);
  }
  const int level = RunLevel(brightness);
  if (level < 0) return;
  for (int line = firstLine; line <= lastLine; ++line) {
    // Pixel k of `q` is the line's pixel firstPos + k.
    const std::uint8_t* q =
        g.fine ? transposed_.data() + static_cast<std::size_t>(line - firstLine) * span
               : image.row(line) + firstPos;
    auto px = [&](int i) { return static_cast<int>(q[i - firstPos]); };
    int i = firstPos + 1;
    while (i <= lastPos) {
      i = firstPos +
          NextRunStart(q, i - firstPos, lastPos - firstPos, static_cast<std::uint8_t>(level));
      if (i > lastPos) break;
      const double start = (i - 1) + (brightness - px(i - 1)) / (px(i) - px(i - 1));
      int brightest = px(i);
      int j = i + 1;
      while (j <= lastPos && px(j) > brightness) brightest = std::max(brightest, px(j++));
      if (j > lastPos) break;  // still open at the window's right edge
      const double end = (j - 1) + (brightness - px(j - 1)) / (px(j) - px(j - 1));
      i = j + 1;
      const int length = j - Nearest(start);
      if (length < g.minRunLength || length > g.maxRunLength) continue;
      if (!g.fine) {
        // The run must stand out from the darkest pixel within K on either side.
        const int k = g.maxRunLength;
        int darkest = 255;
        const int s = Nearest(start);
        const int e = Nearest(end);
        for (int r = std::max(s - 1 - k, firstPos + 1); r <= s - 1; ++r) {
          darkest = std::min(darkest, px(r));
        }
        for (int r = e + 1; r <= std::min(e + 1 + k, lastPos - 1); ++r) {
          darkest = std::min(darkest, px(r));
        }
        if (brightest < contrastMin * darkest) continue;
      }
      GlintRun& r = runs[runCount++];
      r.centre = (start + end) / 2.0;
      r.start = start;
      r.end = end;
      r.centreInBins = r.centre / g.binWidth;
      r.label = -1;
      r.line = line;
      r.brightest = brightest;
      if (runCount == kMaxRuns) {
        background = 0;  // a scan cut short leaves the background unmeasured
        return;
      }
    }
  }
}

int GlintWindow::GroupRuns(const GlintScanGeometry& g, int label, std::vector<int>& bins) {
  const int size = static_cast<int>(bins.size());
  memberCount_ = 0;
  // Histogram of the unassigned runs' bins; the best pair of neighbouring bins wins.
  int best = -1;
  int bestSum = 0;
  for (int r = 0; r < runCount; ++r) {
    if (runs[r].label != -1) continue;
    const int b = Nearest(runs[r].centreInBins);
    if (b >= 0 && b + 1 < size) ++bins[b];
  }
  for (int r = 0; r < runCount; ++r) {
    if (runs[r].label != -1) continue;
    const int b = Nearest(runs[r].centreInBins);
    for (int i = b - 1; i <= b; ++i) {
      if (i < 0 || i + 1 >= size) continue;
      const int sum = bins[i] + bins[i + 1];
      if (sum > bestSum || (sum == bestSum && i < best)) {
        bestSum = sum;
        best = i;
      }
    }
  }
  for (int r = 0; r < runCount; ++r) {
    if (runs[r].label != -1) continue;
    const int b = Nearest(runs[r].centreInBins);
    if (b >= 0 && b + 1 < size) bins[b] = 0;
  }
  (void)g;
  if (best < 0) return 0;
  for (int r = 0; r < runCount; ++r) {
    if (runs[r].label != -1) continue;
    const int b = Nearest(runs[r].centreInBins);
    if (b == best || b == best + 1) {
      runs[r].label = label;
      members_[memberCount_++] = r;
    }
  }
  return memberCount_;
}

int GlintWindow::PruneRuns(const GlintScanGeometry& g, int label) {
  (void)label;
  if (memberCount_ == 0) return 0;
  const int mid = memberCount_ / 2;
  int first = mid;
  while (first > 0 && runs[members_[first]].line - runs[members_[first - 1]].line <= g.maxLineGap) {
    --first;
  }
  int last = mid;
  while (last + 1 < memberCount_ &&
         runs[members_[last + 1]].line - runs[members_[last]].line <= g.maxLineGap) {
    ++last;
  }
  for (int i = 0; i < memberCount_; ++i) {
    if (i < first || i > last) runs[members_[i]].label = -1;
  }
  const int kept = last - first + 1;
  for (int i = 0; i < kept; ++i) members_[i] = members_[first + i];
  memberCount_ = kept;
  return kept;
}

void GlintWindow::ExtractBlobs(const ImageView& image, const GlintScanGeometry& g, int maxBlobs,
                               double brightness, double contrastMin, std::vector<int>& bins) {
  blobCount = 0;
  ExtractRuns(image, g, brightness, contrastMin);
  if (runCount < g.leastRunCount) return;
  maxBlobs = std::min(maxBlobs, kMaxBlobs);
  for (int k = 0; k < maxBlobs; ++k) {
    if (GroupRuns(g, k, bins) < g.leastRunCount) break;
    if (PruneRuns(g, k) < g.leastRunCount) break;
    GlintBlob& b = blobs[blobCount];
    double sum = 0.0;
    int brightest = 0;
    for (int i = 0; i < memberCount_; ++i) {
      sum += runs[members_[i]].centre;
      brightest = std::max(brightest, static_cast<int>(runs[members_[i]].brightest));
    }
    b.runCount = memberCount_;
    b.brightest = brightest;
    b.centre = sum / memberCount_;
    b.line = runs[members_[memberCount_ / 2]].line;
    ++blobCount;
  }
}

}  // namespace vistrel
