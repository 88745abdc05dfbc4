// Calibration target layout: grid shape from the divisors of the count, positions rounded half
// away from zero and clamped into the layout rectangle.
#include "CTargetPosition.h"

#include <algorithm>
#include <cmath>

namespace {

// [p]: the product rounded half away from zero (0.5 added to a positive, -0.5 to a non-positive
// value, then truncated), kept well inside the int64 range.
std::int64_t roundHalfAway(double p) {
  // The limit sits below the int64 maximum (about 9.2e18), so the cast after clamping stays in
  // range.
  constexpr double kLimit = 4.0e18;
  // E.g. 2.5 becomes 3.0 and truncates to 3, -2.5 gives -3, and 2.4 gives 2. Zero takes the
  // negative branch, -0.5, which still truncates to 0.
  const double rounded = p > 0.0 ? p + 0.5 : p - 0.5;
  return static_cast<std::int64_t>(std::clamp(rounded, -kLimit, kLimit));
}

std::int64_t clampInto(std::int64_t v, std::int64_t low, std::int64_t highExclusive) {
  if (v < low) return low;
  // highExclusive - 1 keeps a position one pixel inside the right or bottom edge; e.g. on a
  // 1920-wide rectangle, 1920 clamps to 1919.
  if (v >= highExclusive) return highExclusive - 1;
  return v;
}

// The middle one or two divisors of `count` between 2 and count - 1 (ascending); empty for
// 0, 1 and primes.
std::vector<std::uint32_t> middleDivisors(std::uint32_t count) {
  std::vector<std::uint32_t> divisors;
  // d is 64-bit, so d * d cannot wrap when count is near the uint32 maximum.
  for (std::uint64_t d = 2; d * d <= count; ++d) {
    if (count % d != 0) continue;
    divisors.push_back(static_cast<std::uint32_t>(d));
    if (d * d != count) divisors.push_back(static_cast<std::uint32_t>(count / d));
  }
  std::sort(divisors.begin(), divisors.end());
  // Dropping one divisor from each end leaves the middle. 12 gives 2 6 3 4, sorted 2 3 4 6, then 3
  // 4. 16 gives 2 8 4, sorted 2 4 8, then 4. 9 gives only 3, since its square root is pushed once.
  while (divisors.size() > 2) {
    divisors.erase(divisors.end() - 1);
    divisors.erase(divisors.begin());
  }
  return divisors;
}

}  // namespace

void CTargetPosition::clear() {
  rows_ = 0;
  columns_ = 0;
  absolute_.clear();
  relative_.clear();
}

void CTargetPosition::append(std::int64_t x, std::int64_t y, std::int64_t halfWidth,
                             std::int64_t halfHeight) {
  appendPair(x, y, x - halfWidth, y - halfHeight);
}

void CTargetPosition::appendPair(std::int64_t x, std::int64_t y, std::int64_t relativeX,
                                 std::int64_t relativeY) {
  absolute_.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
  relative_.push_back({static_cast<std::int32_t>(relativeX), static_cast<std::int32_t>(relativeY)});
}

bool CTargetPosition::layoutGrid(std::uint32_t count, std::uint32_t marginPix,
                                 const PixelRect& rect) {
  clear();
  const std::vector<std::uint32_t> divisors = middleDivisors(count);
  std::uint32_t rows = 0, columns = 0;
  if (divisors.size() == 1) {
    rows = columns = divisors[0];
  } else if (divisors.size() == 2) {
    // Landscape means height less than width; a square rectangle takes the portrait branch, with
    // the larger divisor as rows.
    const bool landscape = rect.bottom - static_cast<std::int64_t>(rect.top) <
                           rect.right - static_cast<std::int64_t>(rect.left);
    rows = landscape ? divisors[0] : divisors[1];
    columns = landscape ? divisors[1] : divisors[0];
  } else if (count == 5) {
    rows = columns = 2;
  } else if (count == 3) {
    rows = 1;
    columns = 2;
  } else if (count == 1) {
    rows = columns = 1;
  } else {
    return false;
  }

  const std::int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
  const std::int64_t margin = marginPix;
  // max(..., 1) avoids a division by zero for a single column, where only c = 0 is used. E.g. 1920
  // wide, margin 100 and 4 columns give 1720 / 3 ≈ 573.33, so x = 100, 673, 1247, 1820.
  const double xStep = static_cast<double>(right - left - 2 * margin) / std::max(columns - 1, 1u);
  const double yStep = static_cast<double>(bottom - top - 2 * margin) / std::max(rows - 1, 1u);
  // Integer halves; each relative position is the absolute one minus these.
  const std::int64_t halfWidth = (right - left) / 2;
  const std::int64_t halfHeight = (bottom - top) / 2;

  rows_ = rows;
  columns_ = columns;
  for (std::uint32_t r = 0; r < rows; ++r) {
    // y is computed once per row and clamped into [top, bottom).
    const std::int64_t y = clampInto(top + margin + roundHalfAway(r * yStep), top, bottom);
    for (std::uint32_t c = 0; c < columns; ++c) {
      const std::int64_t x = clampInto(left + margin + roundHalfAway(c * xStep), left, right);
      append(x, y, halfWidth, halfHeight);
    }
  }
  // The extra target's centre-relative position is exact (0 across), also for an odd width.
  if (count == 5) appendPair(right - halfWidth, bottom - halfHeight, 0, 0);
  // The bottom-centre target sits at bottom - margin without clamping; its relative x is 0.
  if (count == 3) appendPair(right - halfWidth, bottom - margin, 0, bottom - margin - halfHeight);
  return true;
}

bool CTargetPosition::layoutExplicit(std::uint32_t count, const LPoint* positions,
                                     const PixelRect& rect) {
  clear();
  // A null list with count 0 still succeeds, leaving an empty layout.
  if (positions == nullptr && count != 0) return false;
  const std::int64_t halfWidth = (static_cast<std::int64_t>(rect.right) - rect.left) / 2;
  const std::int64_t halfHeight = (static_cast<std::int64_t>(rect.bottom) - rect.top) / 2;
  for (std::uint32_t i = 0; i < count; ++i) {
    // No clamping here: positions outside rect are kept as given.
    append(positions[i].x, positions[i].y, halfWidth, halfHeight);
  }
  return true;
}
