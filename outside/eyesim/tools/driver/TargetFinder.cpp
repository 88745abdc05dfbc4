// Finding a calibration target in a picture of the screen.
#include "TargetFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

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
};

}  // namespace

std::optional<TargetSpot> FindTarget(const ScreenPicture& picture, int minDiscPixels) {
  if (picture.pixels == nullptr || !CalibrationScreenUp(picture)) return std::nullopt;
  double sumX = 0.0;
  double sumY = 0.0;
  long count = 0;
  for (int y = 0; y < picture.heightPix; ++y) {
    const std::uint32_t* row = picture.pixels + static_cast<long>(y) * picture.strideWords;
    for (int x = 0; x < picture.widthPix; ++x) {
      if ((row[x] & kRgbMask) != kTargetDiscColour) continue;
      sumX += x;
      sumY += y;
      ++count;
    }
  }
  if (count < minDiscPixels) return std::nullopt;
  return TargetSpot{sumX / count, sumY / count};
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
  return TargetSpot{disc.centreX(), disc.centreY()};
}

std::optional<TargetSpot> FindAnyTarget(const ScreenPicture& picture) {
  if (auto spot = FindTarget(picture)) return spot;
  return FindRavixTarget(picture);
}

}  // namespace eyesim::driver
