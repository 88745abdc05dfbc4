// Saving and opening camera images in the tracker's two file formats.
#include "ImageFiles.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "RawImageFile.h"

namespace vistrel {

// The extension is lowered byte by byte through unsigned char so tolower always gets a valid
// argument. "Photo.TIFF" gives ".tiff" and so kTiff; "scan.mvi", "scan.tif.bak" or a name with no
// extension gives kRaw.
ImageFileFormat ImageFileFormatOf(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".tif" || extension == ".tiff" ? ImageFileFormat::kTiff
                                                     : ImageFileFormat::kRaw;
}

// This short-circuits, so a bound library is never bound again. A failed binding is tried again on
// the next call.
bool TiffAvailable(TiffClass& tiff) { return tiff.loaded() || tiff.LoadTiffLibrary(); }

// Calling this can bind libtiff as a side effect, so the first call may take longer than later
// ones.
const char* ImageFileExtension(TiffClass& tiff) { return TiffAvailable(tiff) ? ".tif" : ".mvi"; }

bool WriteImageFile(TiffClass& tiff, const std::filesystem::path& file, const std::uint8_t* pixels,
                    std::int32_t widthPix, std::int32_t heightPix,
                    const ImageFileCameraState& state) {
  // If the pixels cannot be written, the file is closed at once and no private values are added to
  // it.
  if (!tiff.WriteTiffImage(file.string(), pixels, widthPix, heightPix, state.resolution.xPixPerCm,
                           state.resolution.yPixPerCm)) {
    tiff.CloseTiffImage();
    return false;
  }
  // Each value goes in the order the header lists, marker first. Each AddTiffInts or
  // AddTiffDoubles call re-sets the whole list built so far. Once one fails, the rest are skipped
  // by the short-circuit.
  bool ok = true;
  for (std::int32_t value : {kImageFileIntsMarker, widthPix, heightPix, state.placedLeftPix,
                             state.placedTopPix, state.grabWidthPix, state.grabHeightPix}) {
    ok = ok && tiff.AddTiffInts(value);
  }
  for (double value : {state.resolution.xPixPerCm, state.resolution.yPixPerCm, state.focusValue,
                       state.exposureMs, state.frameTimeMs}) {
    ok = ok && tiff.AddTiffDoubles(value);
  }
  // The file is closed whether or not a value failed. Closing also clears the pending int and
  // double lists, so the next file starts with empty ones.
  tiff.CloseTiffImage();
  return ok;
}

bool SaveImageFile(TiffClass& tiff, const std::filesystem::path& file, const std::uint8_t* pixels,
                   std::int32_t widthPix, std::int32_t heightPix,
                   const ImageFileCameraState& state) {
  // The raw branch needs no libtiff, so it is taken first. Of the camera state, only the
  // resolution reaches a raw file.
  if (ImageFileFormatOf(file) == ImageFileFormat::kRaw) {
    return WriteRawImageFile(file, pixels, widthPix, heightPix, state.resolution);
  }
  // A ".tif" name without libtiff gives false; it does not fall back to a raw file.
  return TiffAvailable(tiff) && WriteImageFile(tiff, file, pixels, widthPix, heightPix, state);
}

ImageFileRead LoadTiffImageFile(TiffClass& tiff, const std::filesystem::path& file,
                                std::uint8_t* image, std::int32_t widthPix,
                                std::int32_t heightPix) {
  if (!TiffAvailable(tiff)) return ImageFileRead::kFailed;
  std::int32_t readWidthPix = 0;
  std::int32_t readHeightPix = 0;
  const bool read =
      tiff.ReadTiffImage(file.string(), readWidthPix, readHeightPix, image, widthPix, heightPix);
  // The private values read with the file are dropped whether or not the read succeeded.
  tiff.FreeReadLists();
  if (!read) return ImageFileRead::kFailed;
  // ReadTiffImage reports the size it copied. For example, a 320x240 file read into a 640x480
  // image reads 320x240 and so gives kSizeMismatch.
  return readWidthPix == widthPix && readHeightPix == heightPix ? ImageFileRead::kRead
                                                                : ImageFileRead::kSizeMismatch;
}

ImageFileRead LoadImageFile(TiffClass& tiff, const std::filesystem::path& file, std::uint8_t* image,
                            std::int32_t widthPix, std::int32_t heightPix) {
  if (ImageFileFormatOf(file) == ImageFileFormat::kTiff) {
    return LoadTiffImageFile(tiff, file, image, widthPix, heightPix);
  }
  // The raw results map one to one. The break on kFailed falls through to the return below, which
  // also covers any other value.
  switch (ReadRawImageFile(image, widthPix, heightPix, file)) {
    case RawImageRead::kRead:
      return ImageFileRead::kRead;
    case RawImageRead::kSizeMismatch:
      return ImageFileRead::kSizeMismatch;
    case RawImageRead::kFailed:
      break;
  }
  return ImageFileRead::kFailed;
}

}  // namespace vistrel
