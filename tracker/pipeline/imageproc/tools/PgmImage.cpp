// Reading and writing portable grey maps. The header is parsed from the file's first bytes
// (more of them when its comments run long); a binary image's pixels are then read once, from
// the file into the image's own buffer, and a plain image's numbers from the whole file.
#include "PgmImage.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <fstream>
#include <limits>
#include <string_view>
#include <utility>

namespace vistrel {
namespace {

// The file's first bytes read for the header; a longer header is read again with twice as many,
// up to the whole file.
constexpr std::size_t kHeaderReadBytes = 4096;

// The largest image read, in pixels.
constexpr long kMaxPixels = 100'000'000L;

// Reads up to `count` bytes at `offset` into `into`: how many it read (fewer only where the file
// ends), or -1 when reading fails.
std::int64_t ReadAt(int fd, void* into, std::size_t count, std::uint64_t offset) {
  auto* bytes = static_cast<char*>(into);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ::pread(fd, bytes + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<std::int64_t>(done);
}

// The header's next number; '#' comments run to the end of their line.
bool NextNumber(std::string_view data, std::size_t& pos, long& value) {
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

struct PgmHeader {
  bool plain = false;  // "P2": the pixels are decimal numbers
  long width = 0;
  long height = 0;
  long maxValue = 0;
  // Where the pixels begin: a binary image's first pixel byte (after the single white space that
  // ends the header), a plain image's first number or the white space before it.
  std::uint64_t pixelsAt = 0;
};

enum class HeaderRead { Complete, Cut, Bad };

// Parses the header at the start of `data`, the file's first bytes (`whole`: all of them). Cut
// when `data` ends before the header is known to have; Bad with `problem` said otherwise.
HeaderRead ParseHeader(std::string_view data, bool whole, PgmHeader& header, std::string& problem) {
  if (data.size() < 2 || data[0] != 'P' || (data[1] != '5' && data[1] != '2')) {
    problem = "not a PGM image (P5 or P2)";
    return HeaderRead::Bad;
  }
  header.plain = data[1] == '2';
  std::size_t pos = 2;
  const bool numbers = NextNumber(data, pos, header.width) &&
                       NextNumber(data, pos, header.height) &&
                       NextNumber(data, pos, header.maxValue);
  // A number that runs to the end of the bytes read may go on in the file.
  if (!whole && (!numbers || pos >= data.size())) return HeaderRead::Cut;
  if (!numbers) {
    problem = "damaged PGM header";
    return HeaderRead::Bad;
  }
  header.pixelsAt = header.plain ? pos : pos + 1;
  return HeaderRead::Complete;
}

// Reads and parses the header, reading more of the file while it is cut; `bytes` gets the
// header's bytes.
bool ReadHeader(const platform::RegularFile& file, PgmHeader& header, std::string& bytes,
                std::string& problem) {
  const std::uint64_t size = file.sizeBytes();
  std::string data;
  for (std::uint64_t want = kHeaderReadBytes;; want *= 2) {
    data.resize(static_cast<std::size_t>(std::min(want, size)));
    const std::int64_t got = ReadAt(file.fd(), data.data(), data.size(), 0);
    if (got < 0) {
      problem = platform::describeFileReadError(platform::FileReadError::Unreadable, 0);
      return false;
    }
    data.resize(static_cast<std::size_t>(got));
    const bool whole = data.size() < want || data.size() == size;
    switch (ParseHeader(data, whole, header, problem)) {
      case HeaderRead::Complete:
        bytes = data.substr(0, static_cast<std::size_t>(header.pixelsAt));
        return true;
      case HeaderRead::Bad:
        return false;
      case HeaderRead::Cut:
        break;
    }
  }
}

// What makes the header's image unreadable; empty when it can be read.
std::string ProblemWith(const PgmHeader& header, std::uint64_t fileBytes) {
  if (header.width <= 0 || header.height <= 0 || header.width * header.height > kMaxPixels) {
    return "bad image size";
  }
  if (header.maxValue <= 0) return "damaged PGM header (maximum value 0)";
  if (header.maxValue > 255) {
    return "maximum value " + std::to_string(header.maxValue) +
           ": only 8-bit grey images (maximum value 255 or less) are read";
  }
  // Every pixel takes at least one byte of the file, so a short file never sizes the image.
  const auto count = static_cast<std::uint64_t>(header.width * header.height);
  if (fileBytes < header.pixelsAt || fileBytes - header.pixelsAt < count) {
    return "shorter than its header says";
  }
  return {};
}

// A plain image's numbers, from the whole file.
bool ReadPlainPixels(const platform::RegularFile& file, const PgmHeader& header,
                     PixelBuffer& pixels, std::string& problem) {
  std::string data(static_cast<std::size_t>(file.sizeBytes()), '\0');
  const std::int64_t got = ReadAt(file.fd(), data.data(), data.size(), 0);
  if (got < 0) {
    problem = platform::describeFileReadError(platform::FileReadError::Unreadable, 0);
    return false;
  }
  data.resize(static_cast<std::size_t>(got));
  std::size_t pos = static_cast<std::size_t>(header.pixelsAt);
  for (std::uint8_t& pixel : pixels) {
    long v = 0;
    if (!NextNumber(data, pos, v) || v > header.maxValue) {
      problem = "short or damaged pixel data";
      return false;
    }
    pixel = static_cast<std::uint8_t>(v);
  }
  return true;
}

// A binary image's bytes, read straight into `pixels`.
bool ReadBinaryPixels(const platform::RegularFile& file, const PgmHeader& header,
                      PixelBuffer& pixels, std::string& problem) {
  const std::int64_t got = ReadAt(file.fd(), pixels.data(), pixels.size(), header.pixelsAt);
  if (got < 0) {
    problem = platform::describeFileReadError(platform::FileReadError::Unreadable, 0);
    return false;
  }
  if (static_cast<std::uint64_t>(got) < pixels.size()) {
    problem = "shorter than its header says";  // it was cut while it was read
    return false;
  }
  return true;
}

// A binary image whose file begins with the header of the one read before into `image` (so the
// header says what it said: the same size at the same place), read in one call: the header into
// a buffer of its own, the pixels into the image. False, with the image's pixels undefined, when
// the header differs or the file is shorter than header and pixels: the whole read then decides.
bool ReadWithTheLastHeader(const platform::RegularFile& file, GreyImage& image) {
  const BinaryPgmHeader& last = image.lastPgmHeader;
  if (last.bytes.empty()) return false;
  const std::size_t count = static_cast<std::size_t>(last.widthPix) * last.heightPix;
  if (file.sizeBytes() < last.bytes.size() + count) return false;
  image.pixels.resize(count);
  std::string header(last.bytes.size(), '\0');
  iovec parts[2] = {{header.data(), header.size()}, {image.pixels.data(), count}};
  ssize_t got = -1;
  do {
    got = ::preadv(file.fd(), parts, 2, 0);
  } while (got < 0 && errno == EINTR);
  if (got != static_cast<ssize_t>(header.size() + count) || header != last.bytes) return false;
  image.widthPix = last.widthPix;
  image.heightPix = last.heightPix;
  return true;
}

bool Fail(const std::string& path, const std::string& problem, GreyImage& image,
          std::string& error) {
  image.widthPix = 0;
  image.heightPix = 0;
  image.pixels.clear();
  image.lastPgmHeader = {};
  error = path + ": " + problem;
  return false;
}

}  // namespace

bool ReadPgm(const std::string& path, GreyImage& image, std::string& error) {
  const platform::RegularFile file = platform::RegularFile::open(path, kMaxPgmFileBytes);
  if (!file) {
    return Fail(path, platform::describeFileReadError(file.error(), kMaxPgmFileBytes), image,
                error);
  }
  return ReadPgm(path, file, image, error);
}

bool ReadPgm(const std::string& path, const platform::RegularFile& file, GreyImage& image,
             std::string& error) {
  if (ReadWithTheLastHeader(file, image)) return true;
  PgmHeader header;
  std::string headerBytes;
  std::string problem;
  if (!ReadHeader(file, header, headerBytes, problem)) return Fail(path, problem, image, error);
  problem = ProblemWith(header, file.sizeBytes());
  if (!problem.empty()) return Fail(path, problem, image, error);
  // Resizing neither fills the buffer nor, to the size it already has, allocates.
  image.pixels.resize(static_cast<std::size_t>(header.width * header.height));
  const bool read = header.plain ? ReadPlainPixels(file, header, image.pixels, problem)
                                 : ReadBinaryPixels(file, header, image.pixels, problem);
  if (!read) return Fail(path, problem, image, error);
  image.widthPix = static_cast<int>(header.width);
  image.heightPix = static_cast<int>(header.height);
  image.lastPgmHeader = {};
  if (!header.plain) image.lastPgmHeader = {std::move(headerBytes), image.widthPix, image.heightPix};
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
