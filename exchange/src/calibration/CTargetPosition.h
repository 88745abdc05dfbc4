// Where a calibration's targets appear on the screen: a grid of rows and columns derived from
// the target count and inset by a margin, or the caller's own positions. Every target is kept
// as an absolute screen position (shown to the user, used for scoring) and as a position
// relative to the centre of the layout rectangle (used to set up the fits); index i of both
// lists is target i, numbered row by row, left to right, top to bottom.
//
// A plain value; not thread-safe (the calibration engine guards it with its lock).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "CalibrationGeometry.h"
#include "SondrelAPI/CalibrationTypes.h"

class CTargetPosition {
 public:
  // Lays `count` targets out on `rect`, `marginPix` in from its edges. Counts with a divisor
  // between 2 and count - 1 make a grid (16: 4 x 4, 12: 3 rows of 4 on a landscape rectangle);
  // 5 is the four corners then the centre, 3 the two top corners then the bottom centre, 1 a
  // single target. Returns true with `count` targets; false with none for any other count
  // (0, 2, primes from 7 on).
  bool layoutGrid(std::uint32_t count, std::uint32_t marginPix, const PixelRect& rect);

  // Takes `count` caller positions as they are (rows and columns 0). Returns true with `count`
  // targets; false with none when `positions` is null and count is not 0.
  bool layoutExplicit(std::uint32_t count, const LPoint* positions, const PixelRect& rect);

  std::uint32_t rows() const { return rows_; }
  std::uint32_t columns() const { return columns_; }
  std::uint32_t count() const { return static_cast<std::uint32_t>(absolute_.size()); }
  std::span<const LPoint> absolute() const { return absolute_; }
  std::span<const LPoint> relative() const { return relative_; }

 private:
  void clear();
  void append(std::int64_t x, std::int64_t y, std::int64_t halfWidth, std::int64_t halfHeight);
  void appendPair(std::int64_t x, std::int64_t y, std::int64_t relativeX, std::int64_t relativeY);

  std::uint32_t rows_ = 0;
  std::uint32_t columns_ = 0;
  std::vector<LPoint> absolute_;
  std::vector<LPoint> relative_;
};
