// Reading and writing portable grey maps.
#include "PgmImage.h"

#include <cctype>
#include <fstream>
#include <limits>

#include "platform/FileContents.h"

namespace vistrel {
namespace {

// The header's next number; '#' comments run to the end of their line.
bool NextNumber(const std::string& data, std::size_t& pos, long& value) {
  for (;;) {
    while (pos < data.size() && std::isspace(static_cast<unsigned char>(data[pos]))) ++pos;
    if (pos < data.size() && data[pos] == '#') {
      while (pos < data.size() && data[pos] != '\n') ++pos;
      continue;
    }
    break;
  }
  if (pos >= data.size() || !std::isdigit(static_cast<unsigned char>(data[pos]))) return false;
  value = 0;
  while (pos < data.size() && std::isdigit(static_cast<unsigned char>(data[pos]))) {
    value = value * 10 + (data[pos++] - '0');
    if (value > std::numeric_limits<int>::max()) return false;
  }
  return true;
}

}  // namespace

bool ReadPgm(const std::string& path, GreyImage& image, std::string& error) {
  const platform::FileBytes read = platform::readRegularFile(path, kMaxPgmFileBytes);
  if (!read) {
    error = path + ": " + platform::describeFileReadError(read.error, kMaxPgmFileBytes);
    return false;
  }
  const std::string& data = read.bytes;
  if (data.size() < 2 || data[0] != 'P' || (data[1] != '5' && data[1] != '2')) {
    error = path + ": not a PGM image (P5 or P2)";
    return false;
  }
  const bool plain = data[1] == '2';
  std::size_t pos = 2;
  long width = 0;
  long height = 0;
  long maxValue = 0;
  if (!NextNumber(data, pos, width) || !NextNumber(data, pos, height) ||
      !NextNumber(data, pos, maxValue)) {
    error = path + ": damaged PGM header";
    return false;
  }
  if (width <= 0 || height <= 0 || width * height > 100'000'000L) {
    error = path + ": bad image size";
    return false;
  }
  if (maxValue <= 0 || maxValue > 255) {
    error = path + ": only 8-bit grey images are read";
    return false;
  }
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // Every pixel takes at least one byte of the file, so a short file never sizes the image.
  if (data.size() - pos < count) {
    error = path + ": shorter than its header says";
    return false;
  }
  image.widthPix = static_cast<int>(width);
  image.heightPix = static_cast<int>(height);
  image.pixels.assign(count, 0);
  if (plain) {
    for (std::size_t i = 0; i < count; ++i) {
      long v = 0;
      if (!NextNumber(data, pos, v) || v > maxValue) {
        error = path + ": short or damaged pixel data";
        return false;
      }
      image.pixels[i] = static_cast<std::uint8_t>(v);
    }
    return true;
  }
  ++pos;  // the single white space after the maximum value
  if (data.size() < pos || data.size() - pos < count) {
    error = path + ": shorter than its header says";
    return false;
  }
  for (std::size_t i = 0; i < count; ++i)
    image.pixels[i] = static_cast<std::uint8_t>(data[pos + i]);
  return true;
}

bool WritePgm(const std::string& path, const std::uint8_t* pixels, int widthPix, int heightPix) {
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << widthPix << " " << heightPix << "\n255\n";
  out.write(reinterpret_cast<const char*>(pixels),
            static_cast<std::streamsize>(widthPix) * heightPix);
  return static_cast<bool>(out);
}

}  // namespace vistrel
