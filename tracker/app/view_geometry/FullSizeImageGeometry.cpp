// The full-size image window's placement, first click, sample point, digit keys and file names.
#include "FullSizeImageGeometry.h"

#include <algorithm>
#include <array>

namespace vistrel {
namespace {

constexpr std::int32_t kSampleMarginPix = 10;
constexpr std::int32_t kSampleStepPix = 2;

// Where the image goes on one axis after the first click: the clicked image point in the
// screen's middle, but never leaving a gap at either edge; centred when it fits the window or
// the screen on that axis (then no origin could keep both edges on the screen's edges).
std::int32_t FirstClickOrigin(double clickPix, std::int32_t clientPix, std::int32_t imagePix,
                              std::int32_t screenPix) {
  if (imagePix <= clientPix || imagePix <= screenPix) return (screenPix - imagePix) / 2;
  const double imagePoint = clickPix / clientPix * imagePix;
  const auto origin = static_cast<std::int32_t>(screenPix / 2 - imagePoint);
  return std::clamp(origin, screenPix - imagePix, 0);
}

}  // namespace

PixelRect PlaceFullSizeImage(std::int32_t imageWidthPix, std::int32_t imageHeightPix,
                             std::int32_t screenWidthPix, std::int32_t screenHeightPix) {
  if (imageWidthPix <= 0 || imageHeightPix <= 0 || screenWidthPix <= 0 || screenHeightPix <= 0) {
    return {};
  }
  if (imageWidthPix <= screenWidthPix && imageHeightPix <= screenHeightPix) {
    return {(screenWidthPix - imageWidthPix) / 2, (screenHeightPix - imageHeightPix) / 2,
            imageWidthPix, imageHeightPix};
  }
  const auto scaledHeight = static_cast<std::int32_t>(static_cast<double>(imageHeightPix) *
                                                      screenWidthPix / imageWidthPix);
  if (scaledHeight <= screenHeightPix) {
    return {0, (screenHeightPix - scaledHeight) / 2, screenWidthPix, scaledHeight};
  }
  const auto scaledWidth = static_cast<std::int32_t>(static_cast<double>(imageWidthPix) *
                                                     screenHeightPix / imageHeightPix);
  return {(screenWidthPix - scaledWidth) / 2, 0, scaledWidth, screenHeightPix};
}

std::optional<PixelRect> PlaceAfterFirstClick(
    std::int32_t xPix, std::int32_t yPix, std::int32_t clientWidthPix, std::int32_t clientHeightPix,
    std::int32_t imageWidthPix, std::int32_t imageHeightPix, std::int32_t screenWidthPix,
    std::int32_t screenHeightPix) {
  if (imageWidthPix <= screenWidthPix && imageHeightPix <= screenHeightPix) return std::nullopt;
  if (clientWidthPix <= 0 || clientHeightPix <= 0) return std::nullopt;
  return PixelRect{FirstClickOrigin(xPix, clientWidthPix, imageWidthPix, screenWidthPix),
                   FirstClickOrigin(yPix, clientHeightPix, imageHeightPix, screenHeightPix),
                   imageWidthPix, imageHeightPix};
}

SamplePoint ClampSamplePoint(SamplePoint point, std::int32_t imageWidthPix,
                             std::int32_t imageHeightPix) {
  // An image narrower than the two margins keeps the point at the near margin.
  const std::int32_t maxX = std::max(kSampleMarginPix, imageWidthPix - kSampleMarginPix);
  const std::int32_t maxY = std::max(kSampleMarginPix, imageHeightPix - kSampleMarginPix);
  return {std::clamp(point.x, kSampleMarginPix, maxX), std::clamp(point.y, kSampleMarginPix, maxY)};
}

SamplePoint MoveSamplePoint(SamplePoint point, FullSizeKey key, std::int32_t imageWidthPix,
                            std::int32_t imageHeightPix) {
  switch (key) {
    case FullSizeKey::kLeft:
      point.x += kSampleStepPix;
      break;
    case FullSizeKey::kRight:
      point.x -= kSampleStepPix;
      break;
    case FullSizeKey::kUp:
      point.y -= kSampleStepPix;
      break;
    case FullSizeKey::kDown:
      point.y += kSampleStepPix;
      break;
    default:
      break;
  }
  return ClampSamplePoint(point, imageWidthPix, imageHeightPix);
}

std::optional<double> DeviceScaleForDigit(char digit) {
  if (digit < '1' || digit > '9') return std::nullopt;
  return static_cast<double>(digit - '0');
}

std::filesystem::path SavedImagesFolder(const std::filesystem::path& dataFolder) {
  return dataFolder / "Vistrel_Images";
}

std::filesystem::path SavedImageFile(const std::filesystem::path& folder, const std::tm& localTime,
                                     const std::string& extension) {
  std::array<char, 32> stamp{};
  std::strftime(stamp.data(), stamp.size(), "%y-%m-%d-%H-%M-%S", &localTime);
  return folder / (std::string(stamp.data()) + extension);
}

}  // namespace vistrel
