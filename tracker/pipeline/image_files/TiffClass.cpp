// Writing and reading the tracker's TIFF image files through the bound libtiff.
#include "TiffClass.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "TiffLibrary.h"
#include "platform/FileContents.h"

namespace vistrel {

namespace {

// A decoded row longer than this is refused rather than allocated.
constexpr std::uint64_t kMaxRowBytes = 64ull << 20;

// Each message is flushed at once so it appears in order with other output.
void Report(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

}  // namespace

// Nothing is bound here. LoadTiffLibrary must succeed before any write or read is attempted.
TiffClass::TiffClass(std::string libraryPath) : libraryPath_(std::move(libraryPath)) {}

// A file still open from a write is closed, and its pending private lists are cleared.
TiffClass::~TiffClass() { CloseOpenFile(); }

// Each call binds again and replaces entries_. loaded_ follows whether binding gave a table.
bool TiffClass::LoadTiffLibrary() {
  entries_ = BindTiffLibrary(libraryPath_);
  loaded_ = entries_ != nullptr;
  return loaded_;
}

bool TiffClass::WriteTiffImage(const std::string& fileName, const std::uint8_t* image,
                               std::int32_t widthPix, std::int32_t heightPix,
                               double xResolutionPixPerCm, double yResolutionPixPerCm) {
  if (!loaded_ || image == nullptr || widthPix <= 0 || heightPix <= 0) return false;
  // A file left open by an earlier write is closed first, which also clears its pending private
  // lists.
  CloseOpenFile();
  file_ = entries_->TIFFOpen(fileName.c_str(), "w");
  if (file_ == nullptr) {
    Report("Open file failed'\n");
    return false;
  }
  // libtiff needs the size and layout tags set before the first strip is encoded.
  if (!SetStandardTags(widthPix, heightPix, xResolutionPixPerCm, yResolutionPixPerCm)) {
    return false;
  }
  const auto width = static_cast<std::int64_t>(widthPix);
  bool written = true;
  // Strip numbers count up from 0. With R rows per strip, a height of 2R+3 writes strips 0 and 1
  // of R rows each and strip 2 of 3 rows.
  for (std::int32_t top = 0, strip = 0; top < heightPix;
       top += static_cast<std::int32_t>(kTiffRowsPerStrip), ++strip) {
    const std::int64_t rows = std::min<std::int64_t>(kTiffRowsPerStrip, heightPix - top);
    auto* data = const_cast<std::uint8_t*>(image + width * top);  // libtiff does not write it
    // TIFFWriteEncodedStrip returns the bytes written, so success means exactly width x rows. The
    // &= keeps writing the remaining strips after a failure, and the failure is reported once
    // below.
    written &= entries_->TIFFWriteEncodedStrip(file_, static_cast<std::uint32_t>(strip), data,
                                               width * rows) == width * rows;
  }
  if (!written) Report("TIFFWriteEncodedStrip FAILED\n");
  return written;
}

bool TiffClass::SetStandardTags(std::int32_t widthPix, std::int32_t heightPix,
                                double xResolutionPixPerCm, double yResolutionPixPerCm) {
  const auto set = entries_->TIFFSetField;
  // TIFFSetField returns 1 on success. Any other result prints the tag's message.
  const auto ok = [](int result, const char* failure) {
    if (result == 1) return true;
    Report(failure);
    return false;
  };
  // In table order; the first failure ends the writing.
  return ok(set(file_, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(widthPix)),
            "TIFFSetField FAILED for TIFFTAG_IMAGEWIDTH\n") &&
         ok(set(file_, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(heightPix)),
            "TIFFSetField FAILED for TIFFTAG_IMAGELENGTH\n") &&
         ok(set(file_, TIFFTAG_BITSPERSAMPLE, 8),
            "TIFFSetField FAILED for TIFFTAG_BITSPERSAMPLE\n") &&
         ok(set(file_, TIFFTAG_COMPRESSION, COMPRESSION_LZW), "Can't set Compression tag.\n") &&
         ok(set(file_, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK),
            "TIFFSetField FAILED for TIFFTAG_PHOTOMETRIC\n") &&
         ok(set(file_, TIFFTAG_SAMPLESPERPIXEL, 1),
            "TIFFSetField FAILED for TIFFTAG_SAMPLESPERPIXEL\n") &&
         ok(set(file_, TIFFTAG_ROWSPERSTRIP, kTiffRowsPerStrip),
            "TIFFSetField FAILED for TIFFTAG_ROWSPERSTRIP\n") &&
         ok(set(file_, TIFFTAG_RESOLUTIONUNIT, RESUNIT_CENTIMETER),
            "TIFFSetField FAILED for TIFFTAG_RESOLUTIONUNIT\n") &&
         ok(set(file_, TIFFTAG_XRESOLUTION, xResolutionPixPerCm),
            "TIFFSetField FAILED for TIFFTAG_XRESOLUTION\n") &&
         ok(set(file_, TIFFTAG_YRESOLUTION, yResolutionPixPerCm),
            "TIFFSetField FAILED for TIFFTAG_YRESOLUTION\n") &&
         ok(set(file_, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG),
            "TIFFSetField FAILED for TIFFTAG_PLANARCONFIG\n");
}

// Needs the file opened by WriteTiffImage. Each call appends one value and sets both list tags
// again with all values so far, so the file holds the full list once the last value is added.
bool TiffClass::AddTiffInts(std::int32_t value) {
  if (file_ == nullptr) return false;
  ints_.push_back(value);
  return SetPrivateList(kTiffTagIntsCount, kTiffTagInts, static_cast<std::uint32_t>(ints_.size()),
                        ints_.data(), "TIFFSetField FAILED for MORVANE_INTS_SIZE\n",
                        "TIFFSetField FAILED for MORVANE_INTS\n");
}

bool TiffClass::AddTiffDoubles(double value) {
  if (file_ == nullptr) return false;
  doubles_.push_back(value);
  return SetPrivateList(kTiffTagDoublesCount, kTiffTagDoubles,
                        static_cast<std::uint32_t>(doubles_.size()), doubles_.data(),
                        "TIFFSetField FAILED for MORVANE_DOUBLES_SIZE\n",
                        "TIFFSetField FAILED for MORVANE_DOUBLES\n");
}

// The count tag is set first, then the array with the same count. A failure in either one prints
// its own message and stops.
bool TiffClass::SetPrivateList(std::uint32_t countTag, std::uint32_t arrayTag, std::uint32_t count,
                               const void* values, const char* countFailure,
                               const char* arrayFailure) {
  // libtiff copies the array when the tag is set.
  if (entries_->TIFFSetField(file_, countTag, count) != 1) {
    Report(countFailure);
    return false;
  }
  if (entries_->TIFFSetField(file_, arrayTag, count, values) != 1) {
    Report(arrayFailure);
    return false;
  }
  return true;
}

// This always returns true, whether or not a file was open.
bool TiffClass::CloseTiffImage() {
  CloseOpenFile();
  return true;
}

// The pending lists are cleared even when no file is open. Setting file_ to null keeps a later
// call from closing the same file twice.
void TiffClass::CloseOpenFile() {
  ints_.clear();
  doubles_.clear();
  if (file_ == nullptr) return;
  entries_->TIFFClose(file_);
  file_ = nullptr;
}

bool TiffClass::ReadTiffImage(const std::string& fileName, std::int32_t& widthPix,
                              std::int32_t& heightPix, std::uint8_t* image,
                              std::int32_t limitWidthPix, std::int32_t limitHeightPix) {
  // The sizes are zeroed first, so every failure reports 0x0.
  widthPix = 0;
  heightPix = 0;
  if (!loaded_ || image == nullptr || limitWidthPix <= 0 || limitHeightPix <= 0) return false;
  // Opened without blocking and checked first: a FIFO, a folder, a device or an outsize file is
  // never handed to the library.
  platform::RegularFile checked = platform::RegularFile::open(fileName, kMaxTiffFileBytes);
  ::tiff* file = nullptr;
  // If the bound table lacks TIFFFdOpen, the checked file is opened again by name. If the check
  // failed, file stays null and the open fails.
  if (checked && entries_->TIFFFdOpen != nullptr) {
    file = entries_->TIFFFdOpen(checked.fd(), fileName.c_str(), "r");
    // release happens only once libtiff holds the descriptor; if TIFFFdOpen fails, checked keeps
    // it.
    if (file != nullptr) checked.release();  // TIFFClose closes it
  } else if (checked) {
    file = entries_->TIFFOpen(fileName.c_str(), "r");
  }
  if (file == nullptr) {
    Report("Can't open TIFF file\n");
    return false;
  }
  const auto get = entries_->TIFFGetField;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // The get results are not checked, so a missing tag leaves these defaults and a missing width or
  // height leaves 0.
  std::uint16_t bitsPerSample = 1;  // the TIFF default
  std::uint16_t samplesPerPixel = 1;
  get(file, TIFFTAG_IMAGEWIDTH, &width);
  get(file, TIFFTAG_IMAGELENGTH, &height);
  get(file, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
  get(file, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel);
  // The private lists are read before the format check, so they are kept even for an unsupported
  // image, until the next read or FreeReadLists.
  ReadPrivateLists(file);
  bool ok = false;
  // Only 8-bit, one-sample grey images are read.
  if (width == 0 || height == 0 || bitsPerSample != 8 || samplesPerPixel != 1) {
    Report("Unsupported TIFF image\n");
  } else {
    std::uint64_t useWidth = width;
    std::uint64_t useHeight = height;
    // When the file's area exceeds the image's, each side is clipped to its limit. An 800x600 file
    // into a 640x480 image has 480,000 > 307,200 pixels and is read as 640x480.
    if (useWidth * useHeight > static_cast<std::uint64_t>(limitWidthPix) * limitHeightPix) {
      useWidth = std::min<std::uint64_t>(useWidth, limitWidthPix);
      useHeight = std::min<std::uint64_t>(useHeight, limitHeightPix);
    }
    ok = ReadRows(file, image, static_cast<std::int32_t>(useWidth),
                  static_cast<std::int32_t>(useHeight));
    if (ok) {
      widthPix = static_cast<std::int32_t>(useWidth);
      heightPix = static_cast<std::int32_t>(useHeight);
    } else {
      Report("Can't read TIFF image\n");
    }
  }
  // The file is closed on every path after it was opened, success or not.
  entries_->TIFFClose(file);
  return ok;
}

bool TiffClass::ReadRows(::tiff* file, std::uint8_t* image, std::int32_t widthPix,
                         std::int32_t heightPix) {
  // rowBytes is the decoded length of one row. A row shorter than the width used is refused, and
  // so is one over kMaxRowBytes, before any buffer is allocated.
  const std::uint64_t rowBytes = entries_->TIFFScanlineSize64(file);
  if (rowBytes < static_cast<std::uint64_t>(widthPix) || rowBytes > kMaxRowBytes) return false;
  std::vector<std::uint8_t> row(rowBytes);
  for (std::int32_t y = 0; y < heightPix; ++y) {
    // Rows are read in order from 0. The first failure stops the read, leaving the rows already
    // copied in image.
    if (entries_->TIFFReadScanline(file, row.data(), static_cast<std::uint32_t>(y), 0) != 1) {
      return false;
    }
    // Only the first widthPix bytes of each row are copied, packed widthPix apart, so a clipped
    // read drops the right part of each row.
    std::memcpy(image + static_cast<std::size_t>(widthPix) * y, row.data(),
                static_cast<std::size_t>(widthPix));
  }
  return true;
}

// The earlier lists are dropped first, so a file without the private tags leaves both lists empty.
void TiffClass::ReadPrivateLists(::tiff* file) {
  FreeReadLists();
  // Each array is copied by the count libtiff read with it, whatever the count tags say.
  std::uint32_t count = 0;
  double* doubles = nullptr;
  // The pointer points into libtiff's memory, so the values are copied out before the file is
  // closed.
  if (entries_->TIFFGetField(file, kTiffTagDoubles, &count, &doubles) == 1 && doubles) {
    readDoubles_.assign(doubles, doubles + count);
  }
  count = 0;
  std::int32_t* ints = nullptr;
  if (entries_->TIFFGetField(file, kTiffTagInts, &count, &ints) == 1 && ints) {
    readInts_.assign(ints, ints + count);
  }
}

void TiffClass::FreeReadLists() {
  readInts_.clear();
  readDoubles_.clear();
}

// One function-local instance is shared by every caller and built on the first call, which C++
// makes thread-safe. After that, callers use it one file at a time.
TiffClass& ProcessTiff() {
  static TiffClass tiff;
  return tiff;
}

}  // namespace vistrel
