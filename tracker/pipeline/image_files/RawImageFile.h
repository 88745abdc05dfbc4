// The tracker's own raw image file ".mvi", written when libtiff is not available and read for the
// test-image device. Little-endian, no padding:
//   0   int32   version 1002
//   4   int32   width in pixels
//   8   int32   height in pixels
//   12  double  horizontal resolution, pixels per centimetre
//   20  double  vertical resolution, pixels per centimetre
//   28  width x height 8-bit grey pixels, row by row from the top
// Reading also accepts version 1001 (width and height only: pixels at offset 12) and a file
// without a header (a first value that is neither 1002 nor 1001: pixels at offset 0).
//
// Threads: the functions keep no state; any thread, one file at a time per path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "ImageResolution.h"

namespace vistrel {

inline constexpr std::int32_t kRawImageVersion = 1002;
inline constexpr std::int32_t kRawImageVersionWithoutResolution = 1001;
inline constexpr std::size_t kRawImageHeaderBytes = 28;
inline constexpr std::size_t kRawImageHeaderBytes1001 = 12;

// Largest raw file read: a header and the largest image the tracker's buffers hold.
inline constexpr std::uint64_t kMaxRawImageFileBytes = kRawImageHeaderBytes + 25'000'000;

enum class RawImageRead {
  kRead,          // the file's pixels fill the image
  kSizeMismatch,  // the file holds another size: the image shows the mismatch pattern instead
  kFailed,        // the file cannot be opened or is too short: the image is unchanged
};

// Reads a raw image file into image (widthPix x heightPix bytes, the tracker's current image
// size). A 1002 file of another size fills the image with a ramp (byte i := i mod 256), a 1001
// file of another size with 0 (kSizeMismatch). A headerless file, or a file with a header of the
// right size, must hold at least width x height pixel bytes, or nothing is changed (kFailed).
// A folder, a FIFO, a device or a file larger than kMaxRawImageFileBytes is refused unread
// (kFailed).
RawImageRead ReadRawImageFile(std::uint8_t* image, std::int32_t widthPix, std::int32_t heightPix,
                              const std::filesystem::path& file);

// Writes the image (widthPix x heightPix bytes) as a version-1002 raw file with the
// resolutions, replacing a file of that name. The file appears whole or not at all (written
// beside it and renamed); false when it cannot be written, the disk then unchanged.
bool WriteRawImageFile(const std::filesystem::path& file, const std::uint8_t* pixels,
                       std::int32_t widthPix, std::int32_t heightPix,
                       const ImageResolution& resolution);

}  // namespace vistrel
