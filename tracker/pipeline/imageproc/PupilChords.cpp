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
#if defined(__SSE2__)
    if constexpr (std::is_same_v<Step, UnitStep>) {
      // An edge's bright and dark side lie side by side: where both fit in sixteen pixels of
      // the line, one load holds them, and lane masks pick each side out of it.
      oneLoad_ = w_ + half_ <= 16;
      if (oneLoad_) {
        startBright_ = Lanes(0, w_);
        startDark_ = Lanes(w_, w_ + half_);
        endDark_ = Lanes(0, half_);
        endBright_ = Lanes(half_, half_ + w_);
      }
    }
#endif
  }
  // The same scan on another line of the same extent.
  void SetLine(const std::uint8_t* pixels) {
    line_ = pixels - first_ * static_cast<std::ptrdiff_t>(step_);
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
    const std::uint8_t* q = line_ + from * static_cast<std::ptrdiff_t>(step_);
    for (int i = from; i <= to; ++i, q += step_) m = std::max<int>(m, *q);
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
    const std::uint8_t* q = line_ + from * static_cast<std::ptrdiff_t>(step_);
    for (int i = from; i <= to; ++i, q += step_) m = std::min<int>(m, *q);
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

  // Tries the edges of pixels from..to, one pixel after another (the reference walk).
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

  // Tries the same edges as Run, found from the line's dark pixels as bits: a start at every
  // dark pixel whose predecessor is light, an end at every light pixel after a dark one of
  // from..to. `bits` holds (to - from + 2) / 32 + 1 words. Starts and ends have a stretch each
  // and are tried in line order, so finding them by kind rather than in walk order changes
  // nothing.
  void RunOnBits(int from, int to, std::uint32_t* bits, std::vector<PupilLineEdge>& starts,
                 std::vector<PupilLineEdge>& ends) {
    static_assert(std::is_same_v<Step, UnitStep>, "the bits are read from contiguous pixels");
    from = std::max(from, first_);
    to = std::min(to, last_);
    const int t = rules_.threshold;
    // No pixel below the threshold, or every pixel: no pixel starts or ends a run.
    if (from > to || t < 1 || t > 255) return;
    const auto level = static_cast<std::uint8_t>(t);
    // Bit k is pixel base + k. A start at the line's first pixel has no pixel before it and is
    // never tried: the missing pixel counts as dark.
    const int base = from > 0 ? from - 1 : 0;
    const int n = to - base + 1;
    // A line without a dark pixel holds no edge. The callers pass over most such lines before
    // (a group of rows, a column, at a time), so the bits themselves tell the rest; a dark pixel
    // before `from` alone makes neither a start nor an end below.
    if (!DarkBits(line_ + base, n, level, bits)) return;
    const int startLo = from - base;  // 0 or 1, in the first word
    const int words = (n + 31) / 32;
    std::uint32_t carry = from > 0 ? 0 : 1;
    Stretch startStretch;
    Stretch endStretch;
    for (int w = 0; w < words; ++w) {
      const std::uint32_t dark = bits[w];
      // A word all light after a light pixel, or all dark after a dark one, changes nothing
      // (most words of a line: the light beside the pupil and the dark inside it).
      if (dark == 0u - carry) continue;
      const std::uint32_t before = (dark << 1) | carry;
      carry = dark >> 31;
      // A start where a dark pixel follows a light one, an end where a light one follows a dark.
      std::uint32_t change = dark ^ before;
      if (change == 0) continue;
      const int k0 = w * 32;
      if (w == words - 1 && n - k0 < 32) change &= (1u << (n - k0)) - 1;
      std::uint32_t startBits = change & dark;
      std::uint32_t endBits = change & ~dark;
      if (w == 0) {
        // Starts from pixel `from` on; an end needs a dark pixel of from..to before it.
        startBits &= ~0u << startLo;
        endBits &= ~0u << (startLo + 1);
      }
      for (; startBits != 0; startBits &= startBits - 1) {
        TryStart(base + k0 + __builtin_ctz(startBits), startStretch, starts);
      }
      for (; endBits != 0; endBits &= endBits - 1) {
        TryEnd(base + k0 + __builtin_ctz(endBits), endStretch, ends);
      }
    }
  }

  // A start (end) at pixel i (j) is kept when its sides are sharp and its stretch takes it.
  void TryStart(int i, Stretch& stretch, std::vector<PupilLineEdge>& starts) {
    // A start needs a pixel at or above the threshold before it (a window may open mid-run).
    if (i < 1 || At(i - 1) < rules_.threshold) return;
#if defined(__SSE2__)
    if constexpr (std::is_same_v<Step, UnitStep>) {
      if (oneLoad_ && i - w_ >= first_ && i - w_ + 15 <= last_) {
        // Pixels i - w .. i + half - 1 in lanes 0 .. w + half - 1.
        const __m128i v = Load16(i - w_);
        const int bright = HorizontalMax(_mm_and_si128(v, startBright_));
        const int dark = HorizontalMin(_mm_or_si128(v, _mm_andnot_si128(startDark_, AllLanes())));
        if (!SharpEdge(bright, dark)) return;
        const double position = Crossing(i);
        if (!stretch.Accept(position, rules_.longestChordPix)) return;
        starts.push_back({position, HorizontalMax(_mm_and_si128(v, startDark_))});
        return;
      }
    }
#endif
    const int bright = Max(i - w_, i - 1);
    const int dark = Min(i, i + half_ - 1);
    if (!SharpEdge(bright, dark)) return;
    const double position = Crossing(i);
    if (!stretch.Accept(position, rules_.longestChordPix)) return;
    starts.push_back({position, Max(i, i + half_ - 1)});
  }
  void TryEnd(int j, Stretch& stretch, std::vector<PupilLineEdge>& ends) {
#if defined(__SSE2__)
    if constexpr (std::is_same_v<Step, UnitStep>) {
      if (oneLoad_ && j - half_ >= first_ && j - half_ + 15 <= last_) {
        // Pixels j - half .. j + w - 1 in lanes 0 .. half + w - 1.
        const __m128i v = Load16(j - half_);
        const int bright = HorizontalMax(_mm_and_si128(v, endBright_));
        const int dark = HorizontalMin(_mm_or_si128(v, _mm_andnot_si128(endDark_, AllLanes())));
        if (!SharpEdge(bright, dark)) return;
        const double position = Crossing(j);
        if (!stretch.Accept(position, rules_.longestChordPix)) return;
        ends.push_back({position, HorizontalMax(_mm_and_si128(v, endDark_))});
        return;
      }
    }
#endif
    const int bright = Max(j, j + w_ - 1);
    const int dark = Min(j - half_, j - 1);
    if (!SharpEdge(bright, dark)) return;
    const double position = Crossing(j);
    if (!stretch.Accept(position, rules_.longestChordPix)) return;
    ends.push_back({position, Max(j - half_, j - 1)});
  }

 private:
#if defined(__SSE2__)
  // Pixels i..i + 15 of a contiguous line, all within first..last.
  __m128i Load16(int i) const {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(line_ + i));
  }
  static __m128i AllLanes() { return _mm_set1_epi8(-1); }
  // Lanes a..b-1 set, the others clear (0 <= a <= b <= 16).
  static __m128i Lanes(int a, int b) {
    auto leading = [](int n) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLeadingLanes + 16 - n));
    };
    return _mm_andnot_si128(leading(a), leading(b));
  }
#endif

  const std::uint8_t* line_;  // pixel 0 of the line (only pixels first..last are read)
  Step step_;
  int first_;
  int last_;
  const PupilEdgeRules& rules_;
  int w_ = 1;
  int half_ = 1;
#if defined(__SSE2__)
  bool oneLoad_ = false;
  __m128i startBright_{};
  __m128i startDark_{};
  __m128i endDark_{};
  __m128i endBright_{};
#endif
};

}  // namespace

void ScanLineEdges(const std::uint8_t* line, std::ptrdiff_t step, int length, int from, int to,
                   const PupilEdgeRules& rules, std::vector<PupilLineEdge>& starts,
                   std::vector<PupilLineEdge>& ends) {
  starts.clear();
  ends.clear();
  if (step == 1) {
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(std::max(length, 0)) / 32 + 2);
    LineScan<UnitStep>(line, UnitStep{}, 0, length - 1, rules)
        .RunOnBits(from, to, bits.data(), starts, ends);
  } else {
    LineScan<std::ptrdiff_t>(line, step, 0, length - 1, rules).Run(from, to, starts, ends);
  }
}

void PupilChordStore::Prepare(int maxLineLength) {
  const auto n = static_cast<std::size_t>(std::max(maxLineLength, 1));
  starts_.reserve(n);
  ends_.reserve(n);
  columnMinima_.reserve(n);
  lineBits_.resize(n / 32 + 2);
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
  if (static_cast<int>(lineBits_.size()) < length / 32 + 2) Prepare(length);
  // A start is tried only at a pixel below the threshold within from..to, and an end only after
  // one: with a threshold outside 1..255 no pixel, or every pixel, is below it, and no line
  // holds an edge.
  const int t = rules.threshold;
  if (t < 1 || t > 255) return;
  const auto level = static_cast<std::uint8_t>(t);
  // The pixels an edge test may read beside the walked stretch, clipped to the line.
  const int margin = std::max(rules.edgeWindowPix, 1);
  const int first = std::max(from - margin, 0);
  const int last = std::min(to + margin, length - 1);
  const int span = last - first + 1;

  int line = firstLine;
  if (!alongRows) {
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
    transposedFirstLine_ = line;
    transposed_.resize(static_cast<std::size_t>(lastLine - line + 1) * span);
    TransposeWindow(image, {line, first, lastLine, last}, transposed_.data());
  }
  // Rows are fetched this many scanned lines ahead of the one being walked.
  constexpr int kRowsAhead = 8;
  // Rows are looked at in groups: most rows of a window hold no pixel as dark as the pupil,
  // and a group without one is passed over with one search for its darkest pixel.
  constexpr int kGroupLines = 8;
  if (alongRows) {
    for (int ahead = 0; ahead < kRowsAhead && line + ahead * step <= lastLine; ++ahead) {
      PrefetchPixels(image.row(line + ahead * step) + first, span);
    }
  }
  LineScan<UnitStep> scan(alongRows ? image.row(line) + first : transposed_.data(), UnitStep{},
                          first, last, rules);
  int groupEnd = line;  // the first line after the group being walked
  for (; line <= lastLine; line += step) {
    if (alongRows && line >= groupEnd) {
      const int lines = std::min(kGroupLines, (lastLine - line) / step + 1);
      for (int ahead = kRowsAhead; ahead < kRowsAhead + lines; ++ahead) {
        if (line + ahead * step <= lastLine) {
          PrefetchPixels(image.row(line + ahead * step) + first, span);
        }
      }
      groupEnd = line + lines * step;
      if (!AnyBelowInRows(image.row(line) + from, image.strideBytes * step, lines, to - from + 1,
                          level)) {
        line = groupEnd - step;
        continue;
      }
    }
    if (!alongRows && columnMinima_[line - firstLine] >= level) continue;
    // Columns are read from their transposed copy: one contiguous run of pixels each.
    const std::uint8_t* pixels =
        alongRows
            ? image.row(line) + first
            : transposed_.data() + static_cast<std::size_t>(line - transposedFirstLine_) * span;
    starts_.clear();
    ends_.clear();
    scan.SetLine(pixels);
    scan.RunOnBits(from, to, lineBits_.data(), starts_, ends_);
    if (starts_.empty() || ends_.empty()) continue;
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
