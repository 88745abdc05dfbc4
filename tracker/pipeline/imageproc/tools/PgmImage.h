// 8-bit grey images in the portable grey map format (binary "P5" and plain "P2", maximum value
// 255 or less), as eyesim's frames tool writes them: the diagnostic tool's input. A binary image's
// pixels go from the file straight into the image's own buffer, in one read.
#pragma once

#include <cstdint>
#include <string>

#include "PixelBuffer.h"
#include "platform/FileContents.h"

namespace vistrel {

// Largest PGM file read (a binary image of 100,000,000 pixels and its header fit).
inline constexpr std::uint64_t kMaxPgmFileBytes = 128 << 20;

// The header of a binary PGM, byte for byte, and the size it gives.
struct BinaryPgmHeader {
  std::string bytes;
  int widthPix = 0;
  int heightPix = 0;
};

// An 8-bit grey image read from a file.
struct GreyImage {
  int widthPix = 0;
  int heightPix = 0;
  PixelBuffer pixels;  // widthPix x heightPix, rows top to bottom
  // The header of the binary PGM last read into it: a next file that begins with the same bytes
  // (the next frame of a camera) is read, header and pixels, in one call.
  BinaryPgmHeader lastPgmHeader;
};

// Reads the file into `image`, reusing its buffer (reading frames of one size into one image
// allocates nothing after the first, and nothing fills the buffer before the pixels are read; a
// frame with the header of the one before takes one read). False with a message naming the file and the problem when
// it is missing, no regular file (a folder, a FIFO, a device), larger than kMaxPgmFileBytes, not
// a PGM, deeper than 8 bits (a maximum value above 255), damaged or shorter than its header says;
// `image` is then empty.
bool ReadPgm(const std::string& path, GreyImage& image, std::string& error);
// The same from a file the caller opened (RegularFile::open with kMaxPgmFileBytes); `path` names
// it in the message.
bool ReadPgm(const std::string& path, const platform::RegularFile& file, GreyImage& image,
             std::string& error);

// Writes a binary PGM; false when the file cannot be written.
bool WritePgm(const std::string& path, const std::uint8_t* pixels, int widthPix, int heightPix);

}  // namespace vistrel
