// Reading the diagnostic tool's images.
#include "ImageInput.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "pipeline/CameraImage.h"
#include "pipeline/TiffClass.h"

namespace vistrel {
namespace {

bool IsTiff(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".tif" || ext == ".tiff";
}

}  // namespace

bool ReadImageFile(const std::string& path, GreyImage& image, std::string& error) {
  if (!IsTiff(path)) return ReadPgm(path, image, error);
  TiffClass& tiff = ProcessTiff();
  if (!tiff.loaded() && !tiff.LoadTiffLibrary()) {
    error = path + ": libtiff cannot be loaded";
    return false;
  }
  // The tracker's image buffers hold 25,000,000 pixels; a square of 5000 pixels is the limit.
  constexpr std::int32_t kLimit = 5000;
  image.pixels.assign(kImageBufferBytes, 0);
  std::int32_t width = 0;
  std::int32_t height = 0;
  const bool read = tiff.ReadTiffImage(path, width, height, image.pixels.data(), kLimit, kLimit);
  tiff.FreeReadLists();
  if (!read || width <= 0 || height <= 0) {
    error = path + ": not a readable 8-bit grey TIFF image";
    return false;
  }
  image.widthPix = width;
  image.heightPix = height;
  image.pixels.resize(static_cast<std::size_t>(width) * height);
  return true;
}

}  // namespace vistrel
