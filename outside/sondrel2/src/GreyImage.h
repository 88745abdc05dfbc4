// An 8-bit grey image owned by the device library (rows of width bytes, top row first), and the
// reader of the image files its playback device plays: the tracker's raw ".mvi" files (version
// 1002 and 1001 headers, or no header at all when the size is one of the camera sizes) and
// 8-bit grey TIFF files, read through libtiff loaded at run time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace sondrel2 {

struct GreyImage {
  int widthPix = 0;
  int heightPix = 0;
  std::vector<std::uint8_t> pixels;

  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * widthPix + x]; }
};

// nullopt when the file cannot be read or is no image of a kind listed above.
std::optional<GreyImage> readImageFile(const std::filesystem::path& path);

}  // namespace sondrel2
