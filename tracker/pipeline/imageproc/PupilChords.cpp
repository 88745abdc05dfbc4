// Edge scan and chord collection of the pupil finder.
#include "PupilChords.h"

#include <algorithm>
#include <type_traits>

#include "PixelPrefetch.h"
#include "PixelSearch.h"
#include "PixelTranspose.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vistrel {
namespace {

// At most three starts (or ends) are accepted within one stretch of the longest chord.
struct Stretch {
  bool open = false;
  double openingPix = 0.0;
  int accepted = 0;

  bool Accept(double positionPix, int longestChordPix) {
    if (!open || positionPix - openingPix > longestChordPix) {
      open = true;
      openingPix = positionPix;
      accepted = 0;
    }
    if (accepted >= 3) return false;
    ++accepted;
    return true;
  }
};

#if defined(__SSE2__)
// Sixteen bytes from kLeadingLanes + 16 - n have their first n lanes set, the others clear.
constexpr std::uint8_t kLeadingLanes[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0};

int HorizontalMax(__m128i v) {
  v = _mm_max_epu8(v, _mm_srli_si128(v, 8));
  v = _mm_max_epu8(v, _mm_srli_si128(v, 4));
  v = _mm_max_epu8(v, _mm_srli_si128(v, 2));
  v = _mm_max_epu8(v, _mm_srli_si128(v, 1));
  return _mm_cvtsi128_si32(v) & 0xFF;
}

int HorizontalMin(__m128i v) {
  v = _mm_min_epu8(v, _mm_srli_si128(v, 8));
  v = _mm_min_epu8(v, _mm_srli_si128(v, 4));
  v = _mm_min_epu8(v, _mm_srli_si128(v, 2));
  v = _mm_min_epu8(v, _mm_srli_si128(v, 1));
  return _mm_cvtsi128_si32(v) & 0xFF;
}
#endif

struct UnitStep {
  operator std::ptrdiff_t() const { return 1; }
};

// The pixels first..last of a line of `length` pixels; `pixels` points at pixel `first`. Every
// index the scan reads lies within first..last, which must hold [from - edge window, to + edge
// window] clipped to the line.
template <typename Step>
class LineScan {
 public:
  LineScan(const std::uint8_t* pixels, Step step, int first, int last, const PupilEdgeRules& rules)
      : line_(pixels - first * static_cast<std::ptrdiff_t>(step)),
        step_(step),
        first_(first),
        last_(last),
        rules_(rules) {
    w_ = std::max(rules.edgeWindowPix, 1);
    half_ = std::max(w_ / 2, 1);
  }

  int At(int i) const { return line_[i * step_]; }
  // The first index from i on (at most to + 1) whose pixel is below (at or above) the threshold;
  // contiguous lines are searched sixteen pixels at a time.
  int SkipAtOrAbove(int i, int to) const {
    const int t = rules_.threshold;
    if constexpr (std::is_same_v<Step, UnitStep>) {
      if (t <= 0) return to + 1;
      if (t > 255) return i;
      return i + FirstBelow(line_ + i, to - i + 1, static_cast<std::uint8_t>(t));
    }
    while (i <= to && At(i) >= t) ++i;
    return i;
  }
  int SkipBelow(int i, int to) const {
    const int t = rules_.threshold;
    if constexpr (std::is_same_v<Step, UnitStep>) {
      if (t <= 0) return i;
      if (t > 255) return to + 1;
      return i + FirstAtOrAbove(line_ + i, to - i + 1, static_cast<std::uint8_t>(t));
    }
    while (i <= to && At(i) < t) ++i;
    return i;
  }
  int Max(int from, int to) const {  // over [from, to] clipped to the line; 0 when empty
    from = std::max(from, first_);
    to = std::min(to, last_);
#if defined(__SSE2__)
    if constexpr (std::is_same_v<Step, UnitStep>) {
      if (to >= from && to - from < 16 && from + 15 <= last_) {
        // The edge windows are a few pixels: one load of sixteen, the pixels beyond `to` set
        // to 0, which cannot raise the maximum.
        const __m128i keep =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLeadingLanes + 16 - (to - from + 1)));
        return HorizontalMax(_mm_and_si128(Load16(from), keep));
      }
    }
#endif
    int m = 0;
    for (int i = from; i <= to; ++i) m = std::max(m, At(i));
    return m;
  }
  int Min(int from, int to) const {  // 255 when empty
    from = std::max(from, first_);
    to = std::min(to, last_);
#if defined(__SSE2__)
    if constexpr (std::is_same_v<Step, UnitStep>) {
      if (to >= from && to - from < 16 && from + 15 <= last_) {
        // As Max, the pixels beyond `to` set to 255.
        const __m128i keep =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLeadingLanes + 16 - (to - from + 1)));
        return HorizontalMin(_mm_or_si128(Load16(from), _mm_andnot_si128(keep, _mm_set1_epi8(-1))));
      }
    }
#endif
    int m = 255;
    for (int i = from; i <= to; ++i) m = std::min(m, At(i));
    return m;
  }
  // The bright side must not hold a glint and must be contrast ratio x brighter than the dark.
  bool SharpEdge(int bright, int dark) const {
    if (bright > rules_.glintThreshold) return false;
    return !(bright < rules_.contrastRatio * dark);
  }
  // Where the grey value crosses the threshold between pixels i - 1 and i.
  double Crossing(int i) const {
    const int a = At(i - 1);
    const int b = At(i);
    return static_cast<double>(rules_.threshold - a) / (b - a) + i - 1;
  }

  void Run(int from, int to, std::vector<PupilLineEdge>& starts, std::vector<PupilLineEdge>& ends) {
    Stretch startStretch;
    Stretch endStretch;
    int i = std::max(from, first_);
    to = std::min(to, last_);
    while (i <= to) {
      i = SkipAtOrAbove(i, to);
      if (i > to) break;
      TryStart(i, startStretch, starts);
      i = SkipBelow(i, to);
      if (i > to) break;
      TryEnd(i, endStretch, ends);
    }
  }

 private:
  void TryStart(int i, Stretch& stretch, std::vector<PupilLineEdge>& starts) {
    // A start needs a pixel at or above the threshold before it (a window may open mid-run).
    if (i < 1 || At(i - 1) < rules_.threshold) return;
    const int bright = Max(i - w_, i - 1);
    const int dark = Min(i, i + half_ - 1);
    if (!SharpEdge(bright, dark)) return;
    const double position = Crossing(i);
    if (!stretch.Accept(position, rules_.longestChordPix)) return;
    starts.push_back({position, Max(i, i + half_ - 1)});
  }
  void TryEnd(int j, Stretch& stretch, std::vector<PupilLineEdge>& ends) {
    const int bright = Max(j, j + w_ - 1);
    const int dark = Min(j - half_, j - 1);
    if (!SharpEdge(bright, dark)) return;
    const double position = Crossing(j);
    if (!stretch.Accept(position, rules_.longestChordPix)) return;
    ends.push_back({position, Max(j - half_, j - 1)});
  }

#if defined(__SSE2__)
  // Pixels i..i + 15 of a contiguous line, all within first..last.
  __m128i Load16(int i) const {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(line_ + i));
  }
#endif

  const std::uint8_t* line_;  // pixel 0 of the line (only pixels first..last are read)
  Step step_;
  int first_;
  int last_;
  const PupilEdgeRules& rules_;
  int w_ = 1;
  int half_ = 1;
};

}  // namespace

void ScanLineEdges(const std::uint8_t* line, std::ptrdiff_t step, int length, int from, int to,
                   const PupilEdgeRules& rules, std::vector<PupilLineEdge>& starts,
                   std::vector<PupilLineEdge>& ends) {
  starts.clear();
  ends.clear();
  if (step == 1) {
    LineScan<UnitStep>(line, UnitStep{}, 0, length - 1, rules).Run(from, to, starts, ends);
  } else {
    LineScan<std::ptrdiff_t>(line, step, 0, length - 1, rules).Run(from, to, starts, ends);
  }
}

void PupilChordStore::Prepare(int maxLineLength) {
  starts_.reserve(std::max(maxLineLength, 1));
  ends_.reserve(std::max(maxLineLength, 1));
  columnMinima_.reserve(std::max(maxLineLength, 1));
}

void PupilChordStore::Collect(const ImageView& image, bool alongRows, const PixelWindow& window,
                              int lineStep, const PupilEdgeRules& rules) {
  if (image.empty() || window.empty()) return;
  const PixelWindow w = window.ClippedTo(image.widthPix, image.heightPix);
  const int firstLine = alongRows ? w.top : w.left;
  int lastLine = alongRows ? w.bottom : w.right;
  const int from = alongRows ? w.left : w.top;
  const int to = alongRows ? w.right : w.bottom;
  const int length = alongRows ? image.widthPix : image.heightPix;
  const int step = std::max(lineStep, 1);
  if (static_cast<int>(starts_.capacity()) < length) Prepare(length);
  // The pixels an edge test may read beside the walked stretch, clipped to the line.
  const int margin = std::max(rules.edgeWindowPix, 1);
  const int first = std::max(from - margin, 0);
  const int last = std::min(to + margin, length - 1);
  const int span = last - first + 1;
  // A start is tried only at a pixel below the threshold within from..to, and an end only after
  // one, so a line without such a pixel yields no edge and is passed over. (A threshold outside
  // 1..255 leaves no pixel, or every pixel, below it: such lines are walked as they are.)
  const int t = rules.threshold;
  const bool passOverLight = t >= 1 && t <= 255;
  const auto level = static_cast<std::uint8_t>(std::clamp(t, 0, 255));

  int line = firstLine;
  if (!alongRows) {
    if (passOverLight) {
      // The darkest pixel of each column over the walked rows: the columns between the first
      // and the last dark one are transposed, the others hold no edge.
      columnMinima_.resize(static_cast<std::size_t>(lastLine - firstLine + 1));
      ColumnMinima(image.row(from) + firstLine, image.strideBytes, lastLine - firstLine + 1,
                   to - from + 1, columnMinima_.data());
      int k = 0;
      while (k < static_cast<int>(columnMinima_.size()) && columnMinima_[k] >= level) k += step;
      line = firstLine + k;
      while (lastLine >= line && columnMinima_[lastLine - firstLine] >= level) --lastLine;
      if (line > lastLine) return;
    }
    transposedFirstLine_ = line;
    transposed_.resize(static_cast<std::size_t>(lastLine - line + 1) * span);
    TransposeWindow(image, {line, first, lastLine, last}, transposed_.data());
  }
  // Rows are fetched this many scanned lines ahead of the one being walked.
  constexpr int kRowsAhead = 6;
  if (alongRows) {
    for (int ahead = 0; ahead < kRowsAhead && line + ahead * step <= lastLine; ++ahead) {
      PrefetchPixels(image.row(line + ahead * step) + first, span);
    }
  }
  for (; line <= lastLine; line += step) {
    if (alongRows && line + kRowsAhead * step <= lastLine) {
      PrefetchPixels(image.row(line + kRowsAhead * step) + first, span);
    }
    // Columns are read from their transposed copy: one contiguous run of pixels each.
    const std::uint8_t* pixels =
        alongRows
            ? image.row(line) + first
            : transposed_.data() + static_cast<std::size_t>(line - transposedFirstLine_) * span;
    int start = from;
    if (passOverLight) {
      if (!alongRows && columnMinima_[line - firstLine] >= level) continue;
      start = from + FirstBelow(pixels + (from - first), to - from + 1, level);
      if (start > to) continue;
    }
    starts_.clear();
    ends_.clear();
    LineScan<UnitStep>(pixels, UnitStep{}, first, last, rules).Run(start, to, starts_, ends_);
    PairEdges(line, rules);
    if (count_ == kCapacity) return;
  }
}

void PupilChordStore::PairEdges(int line, const PupilEdgeRules& rules) {
  for (const PupilLineEdge& s : starts_) {
    int made = 0;
    for (const PupilLineEdge& e : ends_) {
      if (made == 2) break;
      const double chordPix = e.positionPix - s.positionPix;
      if (chordPix <= 0.0) continue;
      if (chordPix > rules.longestChordPix) break;
      if (chordPix < rules.shortestChordPix) continue;
      if (s.darkSideBrightest > rules.threshold || e.darkSideBrightest > rules.threshold) {
        continue;
      }
      if (count_ == kCapacity) return;
      chords_[count_++] = {s.positionPix, e.positionPix, line,
                           (s.positionPix + e.positionPix) / 2.0, -1};
      ++made;
    }
  }
}

}  // namespace vistrel
