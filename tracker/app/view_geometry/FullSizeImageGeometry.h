// The full-size image window's geometry and key rules: where the window opens (the image at its
// own size centred on the screen, or scaled down to the screen keeping its aspect ratio), where
// the first click moves it (the image 1:1 around the clicked point, kept on the screen), how the
// arrow keys move the sample point and keep it 10 pixels inside the image, which digit keys set
// the device display scale, and the name of a saved image file.
//
// Threads: any (pure computation).
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "PixelRect.h"

namespace vistrel {

// The window for an image on a screen: its own size centred when it fits both ways; otherwise
// the full screen width with the height scaled, or when that is too tall the full screen height
// with the width scaled, centred on the other axis. Sizes of 0 or less give an empty place.
PixelRect PlaceFullSizeImage(std::int32_t imageWidthPix, std::int32_t imageHeightPix,
                             std::int32_t screenWidthPix, std::int32_t screenHeightPix);

// The window after the first click at client point (x, y) of a window of the client size: the
// image at its own size with the clicked image point as near the screen's centre as the screen
// edges allow. Empty (nullopt) when the image fits the screen both ways: the window then closes.
std::optional<PixelRect> PlaceAfterFirstClick(
    std::int32_t xPix, std::int32_t yPix, std::int32_t clientWidthPix, std::int32_t clientHeightPix,
    std::int32_t imageWidthPix, std::int32_t imageHeightPix, std::int32_t screenWidthPix,
    std::int32_t screenHeightPix);

// The sample point, in image pixels, that the image statistics are taken at.
struct SamplePoint {
  std::int32_t x = -1;
  std::int32_t y = -1;
  bool operator==(const SamplePoint&) const = default;
};

// The point kept 10 pixels or more inside the image on each side.
SamplePoint ClampSamplePoint(SamplePoint point, std::int32_t imageWidthPix,
                             std::int32_t imageHeightPix);

enum class FullSizeKey { kEnter, kSpace, kLeft, kRight, kUp, kDown, kDigit, kOther };

// The sample point after an arrow key (the image is shown mirrored, so Left adds to x), clamped;
// any other key only clamps.
SamplePoint MoveSamplePoint(SamplePoint point, FullSizeKey key, std::int32_t imageWidthPix,
                            std::int32_t imageHeightPix);

// The device display scale a digit key sets: 1 .. 9 for '1' .. '9'. Nothing for '0' (a
// downsample factor of 0 means no image) nor for any other character.
std::optional<double> DeviceScaleForDigit(char digit);

// The folder saved images go to: "Vistrel_Images" in the data folder.
std::filesystem::path SavedImagesFolder(const std::filesystem::path& dataFolder);

// The file for an image saved at the local time: the folder, "%y-%m-%d-%H-%M-%S" and the
// extension (".tif" or ".mvi").
std::filesystem::path SavedImageFile(const std::filesystem::path& folder, const std::tm& localTime,
                                     const std::string& extension);

}  // namespace vistrel
