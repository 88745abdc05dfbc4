// Reading the diagnostic tool's images.
#include "ImageInput.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "CameraImage.h"
#include "TiffClass.h"
#include "platform/FileContents.h"

namespace vistrel {
namespace {

bool IsTiff(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".tif" || ext == ".tiff";
}

// Why the path cannot be read as an image file (missing, a folder, another kind of file that is
// no regular file, too large or unreadable), from the failed open.
std::string ProblemOpening(const std::string& path, const platform::RegularFile& file,
                           std::uint64_t maxBytes) {
  std::error_code ignored;
  if (file.error() == platform::FileReadError::NotARegularFile &&
      std::filesystem::is_directory(path, ignored)) {
    return "it is a folder, not an image file";
  }
  return platform::describeFileReadError(file.error(), maxBytes);
}

}  // namespace

bool ReadImageFile(const std::string& path, GreyImage& image, std::string& error) {
  const bool isTiff = IsTiff(path);
  const std::uint64_t maxBytes = isTiff ? TiffClass::kMaxTiffFileBytes : kMaxPgmFileBytes;
  const platform::RegularFile file = platform::RegularFile::open(path, maxBytes);
  if (!file) {
    error = path + ": " + ProblemOpening(path, file, maxBytes);
    return false;
  }
  if (!isTiff) return ReadPgm(path, file, image, error);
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
