// 8-bit grey images in the portable grey map format (binary "P5" and plain "P2", maximum value
// 255 or less), as eyesim's frames tool writes them: the diagnostic tool's input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vistrel {

// Largest PGM file read (a binary image of 100,000,000 pixels and its header fit).
inline constexpr std::uint64_t kMaxPgmFileBytes = 128 << 20;

// An 8-bit grey image read from a file.
struct GreyImage {
  int widthPix = 0;
  int heightPix = 0;
  std::vector<std::uint8_t> pixels;  // widthPix x heightPix, rows top to bottom
};

// Reads the file; false with a message naming the file and the problem when it is missing, no
// regular file (a folder, a FIFO, a device), larger than kMaxPgmFileBytes, not a PGM, deeper
// than 8 bits or shorter than its header says.
bool ReadPgm(const std::string& path, GreyImage& image, std::string& error);

// Writes a binary PGM; false when the file cannot be written.
bool WritePgm(const std::string& path, const std::uint8_t* pixels, int widthPix, int heightPix);

}  // namespace vistrel
