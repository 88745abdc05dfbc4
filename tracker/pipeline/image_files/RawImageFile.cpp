// Reading and writing the tracker's raw ".mvi" image files.
#include "RawImageFile.h"

#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "CameraImage.h"
#include "platform/FileContents.h"

namespace vistrel {
namespace {

// Header values are copied to and from memory exactly as they lie in it. The file's little-endian
// layout therefore matches only on a little-endian host, and the build stops on any other.
static_assert(std::endian::native == std::endian::little, "the file layout is little-endian");

// The fclose deleter makes every early return close the stream.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Reads T's bytes in host order. It returns true only when all sizeof(T) bytes arrived, so a file
// ending mid-value fails.
template <class T>
bool ReadValue(std::FILE* file, T& value) {
  return std::fread(&value, sizeof value, 1, file) == 1;
}

// The caller keeps offset + sizeof(T) within bytes. WriteRawImageFile's offsets 0, 4, 8, 12 and 20
// end at 28, which is kRawImageHeaderBytes.
template <class T>
void PutValue(std::vector<std::uint8_t>& bytes, std::size_t offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// The pattern shows which header disagreed. A 1002 file gives the ramp 0, 1, …, 255, 0, 1, …;
// anything else (a 1001 file) gives all black.
void FillMismatch(std::uint8_t* image, std::size_t pixels, std::int32_t version) {
  if (version == kRawImageVersion) {
    for (std::size_t i = 0; i < pixels; ++i) image[i] = static_cast<std::uint8_t>(i % 256);
  } else {
    std::memset(image, 0, pixels);
  }
}

}  // namespace

RawImageRead ReadRawImageFile(std::uint8_t* image, std::int32_t widthPix, std::int32_t heightPix,
                              const std::filesystem::path& file) {
  // Bad arguments fail before the file is opened.
  if (image == nullptr || widthPix <= 0 || heightPix <= 0) return RawImageRead::kFailed;
  // Opened without blocking and checked: a FIFO, a folder or a device is refused unread.
  platform::RegularFile opened = platform::RegularFile::open(file, kMaxRawImageFileBytes);
  if (!opened) return RawImageRead::kFailed;
  // release comes only after fdopen succeeds, so if fdopen fails the descriptor is still held by
  // opened.
  File in(::fdopen(opened.fd(), "rb"));
  if (!in) return RawImageRead::kFailed;
  opened.release();  // the stream closes it
  // The product is taken in size_t so a large image cannot overflow int32; 5000x5000 gives
  // 25,000,000.
  const std::size_t pixels = static_cast<std::size_t>(widthPix) * heightPix;
  std::int32_t version = 0;
  // A file shorter than four bytes fails here.
  if (!ReadValue(in.get(), version)) return RawImageRead::kFailed;
  if (version == kRawImageVersion || version == kRawImageVersionWithoutResolution) {
    std::int32_t fileWidth = 0;
    std::int32_t fileHeight = 0;
    double xResolution = 0.0;
    double yResolution = 0.0;
    if (!ReadValue(in.get(), fileWidth) || !ReadValue(in.get(), fileHeight)) {
      return RawImageRead::kFailed;
    }
    // Only 1002 carries the two resolution doubles. They are read to step past them to the pixels
    // and are not used.
    if (version == kRawImageVersion &&
        (!ReadValue(in.get(), xResolution) || !ReadValue(in.get(), yResolution))) {
      return RawImageRead::kFailed;
    }
    // A mismatch returns before any pixel is read, so such a file need hold no pixels at all.
    if (fileWidth != widthPix || fileHeight != heightPix) {
      FillMismatch(image, pixels, version);
      return RawImageRead::kSizeMismatch;
    }
  } else if (std::fseek(in.get(), 0, SEEK_SET) != 0) {
    // A headerless file is rewound so its first four bytes count as pixels.
    return RawImageRead::kFailed;
  }
  // Read whole before touching the image, so a short file leaves it unchanged.
  std::vector<std::uint8_t> read(pixels);
  // Bytes after the first width x height pixels are ignored.
  if (std::fread(read.data(), 1, pixels, in.get()) != pixels) return RawImageRead::kFailed;
  std::memcpy(image, read.data(), pixels);
  return RawImageRead::kRead;
}

bool WriteRawImageFile(const std::filesystem::path& file, const std::uint8_t* pixels,
                       std::int32_t widthPix, std::int32_t heightPix,
                       const ImageResolution& resolution) {
  // Bad arguments return before any file is created.
  if (pixels == nullptr || widthPix <= 0 || heightPix <= 0) return false;
  // The vector is zero-filled, so every byte of the 28-byte header is defined before the values
  // are placed.
  std::vector<std::uint8_t> header(kRawImageHeaderBytes);
  PutValue(header, 0, kRawImageVersion);
  PutValue(header, 4, widthPix);
  PutValue(header, 8, heightPix);
  PutValue(header, 12, resolution.xPixPerCm);
  PutValue(header, 20, resolution.yPixPerCm);
  const std::size_t count = static_cast<std::size_t>(widthPix) * heightPix;

  std::filesystem::path unfinished = file;
  // The temporary name is the target plus ".writing" and the process id, e.g. "a.mvi.writing4242".
  // Two processes writing the same image therefore never share one, and the rename replaces the
  // target in one step.
  unfinished += ".writing" + std::to_string(::getpid());
  // A FIFO, a folder, a device or a link at the unfinished file's name fails the write at once.
  const int fd = platform::openTemporaryFile(unfinished, 0644);
  if (fd < 0) return false;
  File out(::fdopen(fd, "wb"));
  // If fdopen fails, the descriptor is closed by hand and the empty temporary file is removed.
  if (!out) {
    ::close(fd);
    ::unlink(unfinished.c_str());
    return false;
  }
  // The pixel write is skipped when the header write fell short.
  bool ok = std::fwrite(header.data(), 1, header.size(), out.get()) == header.size() &&
            std::fwrite(pixels, 1, count, out.get()) == count;
  // fclose flushes the buffered data, so a full disk can first show here. fclose sits on the left
  // so it runs even when a write already failed.
  ok = std::fclose(out.release()) == 0 && ok;
  std::error_code error;
  // The rename happens only after a clean close. The error_code overload reports through error
  // instead of throwing.
  if (ok) std::filesystem::rename(unfinished, file, error);
  if (!ok || error) {
    // Any failure removes the temporary file. remove reuses error, but the result is false either
    // way.
    std::filesystem::remove(unfinished, error);
    return false;
  }
  return true;
}

}  // namespace vistrel
