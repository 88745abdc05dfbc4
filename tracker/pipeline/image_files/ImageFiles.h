// Saving the camera image to a file and opening a saved image again, in either of the tracker's
// formats: a ".tif" TIFF file with the camera state in its private values (TiffClass) when
// libtiff can be bound, otherwise a raw ".mvi" file (RawImageFile). The calibration dialogs, the
// full-size image window and the Processing page save and open images through these helpers.
//
// Threads: as TiffClass: one file at a time, from the user-interface thread or the frame thread.
#pragma once

#include <cstdint>
#include <filesystem>

#include "ImageResolution.h"
#include "TiffClass.h"

namespace vistrel {

// The camera state saved with an image in its private TIFF values.
struct ImageFileCameraState {
  ImageResolution resolution;      // also the file's XResolution and YResolution
  std::int32_t placedLeftPix = 0;  // where the camera's frame window lies in the image
  std::int32_t placedTopPix = 0;
  std::int32_t grabWidthPix = 0;
  std::int32_t grabHeightPix = 0;
  double focusValue = 0.0;  // the image processor's focus measure
  double exposureMs = 0.0;  // CustomParams_ExposureMs
  double frameTimeMs = 0.0;
};

// The first private int the tracker writes: marks the layout of the values after it.
inline constexpr std::int32_t kImageFileIntsMarker = 2000;

enum class ImageFileFormat { kTiff, kRaw };

// The format of a file by its extension, compared without regard to case: ".tif" and ".tiff"
// are TIFF; anything else is a raw image file.
ImageFileFormat ImageFileFormatOf(const std::filesystem::path& file);

// True when libtiff is bound, or can be bound now.
bool TiffAvailable(TiffClass& tiff);

// The extension new image files get: ".tif" when libtiff is available, else ".mvi".
const char* ImageFileExtension(TiffClass& tiff);

// Writes the image (widthPix x heightPix bytes) as a TIFF file with the private values: ints
// 2000, width, height, placed left, placed top, grab width, grab height; doubles x resolution,
// y resolution, focus value, exposure, frame time. False when libtiff is not bound or any
// step fails (a file begun stays, possibly incomplete).
bool WriteImageFile(TiffClass& tiff, const std::filesystem::path& file, const std::uint8_t* pixels,
                    std::int32_t widthPix, std::int32_t heightPix,
                    const ImageFileCameraState& state);

// Writes the image in the format of the file's extension (binding libtiff for a TIFF file);
// false when it could not be written.
bool SaveImageFile(TiffClass& tiff, const std::filesystem::path& file, const std::uint8_t* pixels,
                   std::int32_t widthPix, std::int32_t heightPix,
                   const ImageFileCameraState& state);

enum class ImageFileRead {
  kRead,          // the image holds the file's picture
  kSizeMismatch,  // the file holds another size: the image shows what fits, or for a raw file
                  // its mismatch pattern
  kFailed,        // nothing was read (no file, no libtiff for a TIFF file, a broken file); the
                  // image may hold the rows read before a TIFF file broke off
};

// Reads a TIFF file into image (widthPix x heightPix bytes, the current image size), binding
// libtiff if needed; the file's private lists are freed afterwards.
ImageFileRead LoadTiffImageFile(TiffClass& tiff, const std::filesystem::path& file,
                                std::uint8_t* image, std::int32_t widthPix, std::int32_t heightPix);

// Reads an image file in the format of its extension into image (widthPix x heightPix bytes).
ImageFileRead LoadImageFile(TiffClass& tiff, const std::filesystem::path& file, std::uint8_t* image,
                            std::int32_t widthPix, std::int32_t heightPix);

}  // namespace vistrel
