// Reading the image files of the playback device.
#include "GreyImage.h"

#include <cstring>

#include "AtomicFile.h"
#include "platform/Library.h"

namespace sondrel2 {
namespace {

constexpr std::int32_t kRawVersion1002 = 1002;
constexpr std::int32_t kRawVersion1001 = 1001;
constexpr int kMaxSidePix = 16384;

struct Size {
  int width;
  int height;
};
// Headerless raw files carry no size; these are the camera sizes the suite knows.
constexpr Size kHeaderlessSizes[] = {{640, 480},   {1024, 768},  {1280, 960}, {1280, 1024},
                                     {1624, 1224}, {2448, 2048}, {2592, 1944}};

// memcpy reads the four bytes in the machine's byte order without needing aligned access. Callers
// check the length first.
std::int32_t readInt32(const std::string& bytes, std::size_t offset) {
  std::int32_t value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

std::optional<GreyImage> imageFrom(const std::string& bytes, std::size_t offset, int width,
                                   int height) {
  // The side limits keep width × height at most 16384², so the product and offset + count stay far
  // from overflow.
  if (width <= 0 || height <= 0 || width > kMaxSidePix || height > kMaxSidePix) {
    return std::nullopt;
  }
  std::size_t count = static_cast<std::size_t>(width) * height;
  // The bytes after the offset must hold a whole image. Any bytes beyond it are ignored.
  if (bytes.size() < offset + count) return std::nullopt;
  GreyImage image{width, height, {}};
  image.pixels.assign(bytes.begin() + offset, bytes.begin() + offset + count);
  return image;
}

std::optional<GreyImage> readRaw(const std::string& bytes) {
  // Both header versions hold the width at byte 4 and the height at byte 8. A recognised header
  // whose size is bad returns nullopt at once, and the headerless sizes are not tried.
  if (bytes.size() >= 28 && readInt32(bytes, 0) == kRawVersion1002) {
    return imageFrom(bytes, 28, readInt32(bytes, 4), readInt32(bytes, 8));
  }
  if (bytes.size() >= 12 && readInt32(bytes, 0) == kRawVersion1001) {
    return imageFrom(bytes, 12, readInt32(bytes, 4), readInt32(bytes, 8));
  }
  // Only an exact length matches: 307200 bytes gives 640 × 480, and one byte more matches nothing.
  for (Size size : kHeaderlessSizes) {
    if (bytes.size() == static_cast<std::size_t>(size.width) * size.height) {
      return imageFrom(bytes, 0, size.width, size.height);
    }
  }
  return std::nullopt;
}

// The few libtiff functions needed, bound by name.
struct TiffLibrary {
  using Open = void* (*)(const char*, const char*);
  using GetField = int (*)(void*, std::uint32_t, ...);
  using ReadScanline = int (*)(void*, void*, std::uint32_t, std::uint16_t);
  using ScanlineSize = std::int64_t (*)(void*);
  using Close = void (*)(void*);

  // Members initialize in declaration order, so library is loaded before the lookups and the
  // silencing lambda use it.
  platform::Library library = platform::Library::load("libtiff.so.6");
  Open open = library.function<void*(const char*, const char*)>("TIFFOpen");
  GetField getField = reinterpret_cast<GetField>(library.symbol("TIFFGetField"));
  ReadScanline readScanline =
      library.function<int(void*, void*, std::uint32_t, std::uint16_t)>("TIFFReadScanline");
  ScanlineSize scanlineSize = library.function<std::int64_t(void*)>("TIFFScanlineSize64");
  Close close = library.function<void(void*)>("TIFFClose");
  // The tracker writes private tags that libtiff would warn about on stderr.
  bool silenced = [this] {
    using SetHandler = void* (*)(void*);
    // The warning handler is optional, since reading works without it. Passing null removes
    // libtiff's handler.
    if (auto set = reinterpret_cast<SetHandler>(library.symbol("TIFFSetWarningHandler"))) {
      set(nullptr);
    }
    return true;
  }();

  // All five functions must resolve. Without them, every TIFF file reads as nullopt.
  bool ready() const { return open && getField && readScanline && scanlineSize && close; }
};

std::optional<GreyImage> readTiff(const std::filesystem::path& path) {
  // A function-local static binds the library once, on the first TIFF read, and its initialization
  // is thread-safe.
  static TiffLibrary tiff;
  if (!tiff.ready()) return std::nullopt;
  // libtiff opens the file again by path. The bytes already read to detect the type are not
  // reused.
  void* file = tiff.open(path.c_str(), "r");
  if (!file) return std::nullopt;
  constexpr std::uint32_t kImageWidth = 256, kImageLength = 257, kBitsPerSample = 258,
                          kSamplesPerPixel = 277;
  std::uint32_t width = 0, height = 0;
  std::uint16_t bits = 0, samples = 1;
  std::optional<GreyImage> result;
  if (tiff.getField(file, kImageWidth, &width) == 1 &&
      tiff.getField(file, kImageLength, &height) == 1 &&
      tiff.getField(file, kBitsPerSample, &bits) == 1 && bits == 8) {
    // SamplesPerPixel may be absent, and its result is not checked, so samples then stays 1.
    tiff.getField(file, kSamplesPerPixel, &samples);
    if (samples == 1 && width > 0 && height > 0 && width <= kMaxSidePix && height <= kMaxSidePix &&
        tiff.scanlineSize(file) == static_cast<std::int64_t>(width)) {
      GreyImage image{static_cast<int>(width), static_cast<int>(height), {}};
      image.pixels.resize(static_cast<std::size_t>(width) * height);
      bool ok = true;
      // Reading stops at the first row that fails, and then the whole image is dropped.
      for (std::uint32_t row = 0; row < height && ok; ++row) {
        ok = tiff.readScanline(file, image.pixels.data() + static_cast<std::size_t>(row) * width,
                               row, 0) == 1;
      }
      if (ok) result = std::move(image);
    }
  }
  // The handle is closed on every path after a successful open, whether the image was read or not.
  tiff.close(file);
  return result;
}

}  // namespace

std::optional<GreyImage> readImageFile(const std::filesystem::path& path) {
  auto bytes = readWholeFile(path);
  if (!bytes) return std::nullopt;
  // These are the little-endian and big-endian TIFF signatures. Anything else goes to the raw
  // reader.
  bool isTiff = bytes->size() >= 4 &&
                (bytes->compare(0, 4, "II*\0", 4) == 0 || bytes->compare(0, 4, "MM\0*", 4) == 0);
  if (isTiff) return readTiff(path);
  return readRaw(*bytes);
}

}  // namespace sondrel2
