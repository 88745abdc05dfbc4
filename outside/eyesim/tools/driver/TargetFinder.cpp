// Finding a calibration target in a picture of the screen.
#include "TargetFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eyesim::driver {
namespace {

constexpr std::uint32_t kBackgroundColour = 0xB4B4B4;  // RGB 180, 180, 180
constexpr std::uint32_t kRgbMask = 0xFFFFFF;

bool CalibrationScreenUp(const ScreenPicture& picture) {
  int sampled = 0;
  int background = 0;
  for (int y = 0; y < picture.heightPix; y += 16) {
    for (int x = 0; x < picture.widthPix; x += 16) {
      ++sampled;
      if ((picture.pixels[y * picture.strideWords + x] & kRgbMask) == kBackgroundColour) {
        ++background;
      }
    }
  }
  return sampled > 0 && 2 * background > sampled;
}

constexpr int kSampleStepPix = 16;
// Ravix's calibration screen covers its monitor in its background colour but for the target.
constexpr double kPlainScreenShare = 0.8;
// Its target is 6.25 % of the screen's width across at most; a spot wider than this is not it.
constexpr double kMaxTargetWidthShare = 0.1;

int Red(std::uint32_t pixel) { return static_cast<int>((pixel >> 16) & 0xFF); }
int Green(std::uint32_t pixel) { return static_cast<int>((pixel >> 8) & 0xFF); }
int Blue(std::uint32_t pixel) { return static_cast<int>(pixel & 0xFF); }

// The white disc of a target, or its red disc after a failed target (smoothing at the edges of a
// spinning, shrinking picture leaves the inside of each colour as it was).
bool IsDiscPixel(std::uint32_t pixel) {
  const bool white = Red(pixel) >= 230 && Green(pixel) >= 230 && Blue(pixel) >= 230;
  const bool red = Red(pixel) >= 200 && Green(pixel) <= 60 && Blue(pixel) <= 60;
  return white || red;
}

bool IsCentrePixel(std::uint32_t pixel) {
  return Red(pixel) <= 40 && Green(pixel) <= 40 && Blue(pixel) <= 40;
}

// The colour of at least kPlainScreenShare of a coarse sample of the screen, if there is one.
std::optional<std::uint32_t> PlainBackground(const ScreenPicture& picture) {
  std::unordered_map<std::uint32_t, int> counts;
  int sampled = 0;
  for (int y = 0; y < picture.heightPix; y += kSampleStepPix) {
    for (int x = 0; x < picture.widthPix; x += kSampleStepPix) {
      ++counts[picture.pixels[y * picture.strideWords + x] & kRgbMask];
      ++sampled;
    }
  }
  const auto most =
      std::max_element(counts.begin(), counts.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; });
  if (most == counts.end() || most->second < kPlainScreenShare * sampled) return std::nullopt;
  return most->first;
}

// A box of the picture: left and top inside, right and bottom outside.
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

// The pixels of one kind: how many, where their centre is, and the box around them.
struct Spot {
  long count = 0;
  double sumX = 0.0;
  double sumY = 0.0;
  int left = 0, top = 0, right = -1, bottom = -1;

  void add(int x, int y) {
    if (count == 0) {
      left = right = x;
      top = bottom = y;
    }
    ++count;
    sumX += x;
    sumY += y;
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  double centreX() const { return sumX / count; }
  double centreY() const { return sumY / count; }
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
  Box box() const { return {left, top, right + 1, bottom + 1}; }
};

// The centre of the circle through `points` (x, y pairs) that fits them best in the algebraic
// sense (x² + y² + Dx + Ey + F = 0 in least squares); nothing for fewer than `minPoints` points
// or points on a line. On a whole circle its points' symmetry makes it exact; on an arc it still
// finds the centre the arc bends around, which no mean of the visible pixels does.
std::optional<TargetSpot> FitCircleCentre(const std::vector<std::pair<double, double>>& points,
                                          std::size_t minPoints) {
  if (points.size() < minPoints) return std::nullopt;
  double meanX = 0.0, meanY = 0.0;
  for (const auto& [x, y] : points) {
    meanX += x;
    meanY += y;
  }
  meanX /= static_cast<double>(points.size());
  meanY /= static_cast<double>(points.size());
  // Normal equations in coordinates about the mean: [Sxx Sxy Sx; Sxy Syy Sy; Sx Sy n] [D E F]
  // = -[Sxz Syz Sz], z = x² + y² (Sx = Sy = 0 about the mean).
  double sxx = 0.0, sxy = 0.0, syy = 0.0, sxz = 0.0, syz = 0.0;
  for (const auto& [px, py] : points) {
    const double x = px - meanX, y = py - meanY, z = x * x + y * y;
    sxx += x * x;
    sxy += x * y;
    syy += y * y;
    sxz += x * z;
    syz += y * z;
  }
  const double determinant = sxx * syy - sxy * sxy;
  if (std::abs(determinant) < 1e-9 * (sxx * syy + 1.0)) return std::nullopt;
  const double d = (-sxz * syy + syz * sxy) / determinant;
  const double e = (-syz * sxx + sxz * sxy) / determinant;
  return TargetSpot{meanX - d / 2.0, meanY - e / 2.0};
}

// Where a person looks on a target: the middle of its centre mark, the spot of other colours
// that the disc (the pixels `isDisc` accepts, inside `discBox`) surrounds on a screen of
// `background`. The screen's edge may cut the disc and even the mark: the mark is what the disc
// and the screen's edge enclose (the largest such spot: a sliver of the disc's outline or of the
// background may be caught between the disc and the edge too), and its middle is the centre of
// the circle its edge against the disc draws, however much of that edge shows. Without a mark,
// the centre of the disc's own visible edge; nothing when neither edge is long enough to tell.
template <typename IsDisc>
std::optional<TargetSpot> TargetMiddle(const ScreenPicture& picture, const Box& discBox,
                                       std::uint32_t background, IsDisc isDisc) {
  const Box box{std::max(discBox.left - 1, 0), std::max(discBox.top - 1, 0),
                std::min(discBox.right + 1, picture.widthPix),
                std::min(discBox.bottom + 1, picture.heightPix)};
  const int width = box.width(), height = box.height();
  // Each pixel of the box: the disc, outside the target, or the number of the enclosed spot it
  // belongs to (from kFirstSpot on; kEnclosed until numbered).
  constexpr int kDisc = 0, kOutside = 1, kEnclosed = 2, kFirstSpot = 3;
  std::vector<int> cells(static_cast<std::size_t>(width) * height, kEnclosed);
  const auto at = [&](int x, int y) -> int& {
    return cells[static_cast<std::size_t>(y - box.top) * width + (x - box.left)];
  };
  const auto inBox = [&](int x, int y) {
    return x >= box.left && y >= box.top && x < box.right && y < box.bottom;
  };
  constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  // Gives `from`'s pixels and every enclosed pixel they reach the value `value`.
  std::vector<std::pair<int, int>> open;
  const auto spread = [&](int value) {
    while (!open.empty()) {
      const auto [x, y] = open.back();
      open.pop_back();
      for (const auto& step : kSteps) {
        const int nx = x + step[0], ny = y + step[1];
        if (!inBox(nx, ny) || at(nx, ny) != kEnclosed) continue;
        at(nx, ny) = value;
        open.emplace_back(nx, ny);
      }
    }
  };
  for (int y = box.top; y < box.bottom; ++y) {
    const std::uint32_t* row = picture.pixels + static_cast<long>(y) * picture.strideWords;
    for (int x = box.left; x < box.right; ++x) {
      const std::uint32_t pixel = row[x] & kRgbMask;
      if (isDisc(pixel)) {
        at(x, y) = kDisc;
        continue;
      }
      // The box's sides beyond the disc lie outside it, but the screen's edge is a wall: a mark
      // the edge cuts stays enclosed.
      const bool side = (x == box.left && x > 0) || (y == box.top && y > 0) ||
                        (x == box.right - 1 && x < picture.widthPix - 1) ||
                        (y == box.bottom - 1 && y < picture.heightPix - 1);
      if (side || pixel == background) {
        at(x, y) = kOutside;
        open.emplace_back(x, y);
      }
    }
  }
  spread(kOutside);
  int spots = 0;
  std::vector<long> spotSizes;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      if (at(x, y) != kEnclosed) continue;
      at(x, y) = kFirstSpot + spots;
      open.emplace_back(x, y);
      spread(kFirstSpot + spots);
      ++spots;
    }
  }
  spotSizes.assign(static_cast<std::size_t>(spots), 0);
  for (const int cell : cells) {
    if (cell >= kFirstSpot) ++spotSizes[static_cast<std::size_t>(cell - kFirstSpot)];
  }
  const int mark =
      spots == 0
          ? -1
          : kFirstSpot + static_cast<int>(std::max_element(spotSizes.begin(), spotSizes.end()) -
                                          spotSizes.begin());
  // The edges: halfway between a disc pixel and a pixel of the mark, or one outside.
  std::vector<std::pair<double, double>> markEdge;
  std::vector<std::pair<double, double>> outerEdge;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      if (at(x, y) != kDisc) continue;
      for (const auto& step : kSteps) {
        const int nx = x + step[0], ny = y + step[1];
        if (!inBox(nx, ny)) continue;
        const int next = at(nx, ny);
        const std::pair<double, double> edge{x + step[0] / 2.0, y + step[1] / 2.0};
        if (next == mark) {
          markEdge.push_back(edge);
        } else if (next == kOutside) {
          outerEdge.push_back(edge);
        }
      }
    }
  }
  constexpr std::size_t kMinEdgePoints = 8;
  if (auto middle = FitCircleCentre(markEdge, kMinEdgePoints)) return middle;
  return FitCircleCentre(outerEdge, kMinEdgePoints);
}

}  // namespace

std::optional<TargetSpot> FindTarget(const ScreenPicture& picture, int minDiscPixels) {
  if (picture.pixels == nullptr || !CalibrationScreenUp(picture)) return std::nullopt;
  const auto isDisc = [](std::uint32_t pixel) { return pixel == kTargetDiscColour; };
  Spot disc;
  for (int y = 0; y < picture.heightPix; ++y) {
    const std::uint32_t* row = picture.pixels + static_cast<long>(y) * picture.strideWords;
    for (int x = 0; x < picture.widthPix; ++x) {
      if (isDisc(row[x] & kRgbMask)) disc.add(x, y);
    }
  }
  if (disc.count < minDiscPixels) return std::nullopt;
  if (auto middle = TargetMiddle(picture, disc.box(), kBackgroundColour, isDisc)) return middle;
  return TargetSpot{disc.centreX(), disc.centreY()};
}

std::optional<TargetSpot> FindRavixTarget(const ScreenPicture& picture, int minDiscPixels) {
  if (picture.pixels == nullptr || picture.widthPix <= 0 || picture.heightPix <= 0) {
    return std::nullopt;
  }
  const std::optional<std::uint32_t> background = PlainBackground(picture);
  if (!background || IsDiscPixel(*background) || IsCentrePixel(*background)) return std::nullopt;
  Spot disc;
  Spot centre;
  for (int y = 0; y < picture.heightPix; ++y) {
    const std::uint32_t* row = picture.pixels + static_cast<long>(y) * picture.strideWords;
    for (int x = 0; x < picture.widthPix; ++x) {
      const std::uint32_t pixel = row[x] & kRgbMask;
      if (pixel == *background) continue;
      if (IsDiscPixel(pixel)) {
        disc.add(x, y);
      } else if (IsCentrePixel(pixel)) {
        centre.add(x, y);
      }
    }
  }
  if (disc.count < minDiscPixels || centre.count == 0) return std::nullopt;
  const double maxWidth = kMaxTargetWidthShare * picture.widthPix;
  if (disc.width() > maxWidth || disc.height() > maxWidth) return std::nullopt;
  // Round: as tall as it is wide (a quarter either way for the pixels that smoothing loses).
  if (std::abs(disc.width() - disc.height()) > disc.width() / 4 + 2) return std::nullopt;
  // The black centre sits in the middle of the disc.
  const double offCentre =
      std::hypot(centre.centreX() - disc.centreX(), centre.centreY() - disc.centreY());
  if (offCentre > 0.2 * disc.width() + 2.0) return std::nullopt;
  if (auto middle = TargetMiddle(picture, disc.box(), *background, IsDiscPixel)) return middle;
  return TargetSpot{disc.centreX(), disc.centreY()};
}

std::optional<TargetSpot> FindAnyTarget(const ScreenPicture& picture) {
  if (auto spot = FindTarget(picture)) return spot;
  return FindRavixTarget(picture);
}

}  // namespace eyesim::driver
