// The libtiff functions the tracker's TIFF files need, bound by name from a library loaded at run
// time, and the extender that makes the tracker's four private tags known to that library.
// Bound libraries stay loaded until the process ends (a tag extender installed in a library must
// never outlive it), so the entry points handed out stay valid for the whole run.
//
// Threads: BindTiffLibrary may be called from any thread; the entry points are plain function
// pointers and the libtiff functions themselves are safe on different files from different
// threads.
#pragma once

#include <cstdint>
#include <string>

struct tiff;

namespace vistrel {

struct TiffEntryPoints {
  using Open = ::tiff* (*)(const char* name, const char* mode);
  using WriteEncodedStrip = std::int64_t (*)(::tiff*, std::uint32_t strip, void* data,
                                             std::int64_t bytes);
  using WriteScanline = int (*)(::tiff*, void* row, std::uint32_t rowIndex, std::uint16_t sample);
  using SetField = int (*)(::tiff*, std::uint32_t tag, ...);
  using GetField = int (*)(::tiff*, std::uint32_t tag, ...);
  using ReadEncodedStrip = std::int64_t (*)(::tiff*, std::uint32_t strip, void* data,
                                            std::int64_t bytes);
  using ReadScanline = int (*)(::tiff*, void* row, std::uint32_t rowIndex, std::uint16_t sample);
  using ScanlineSize = std::uint64_t (*)(::tiff*);
  using Close = void (*)(::tiff*);
  using FdOpen = ::tiff* (*)(int fd, const char* name, const char* mode);

  Open TIFFOpen = nullptr;
  WriteEncodedStrip TIFFWriteEncodedStrip = nullptr;
  WriteScanline TIFFWriteScanline = nullptr;  // required by the binding, never called
  SetField TIFFSetField = nullptr;
  GetField TIFFGetField = nullptr;
  ReadEncodedStrip TIFFReadEncodedStrip = nullptr;  // required by the binding, never called
  ReadScanline TIFFReadScanline = nullptr;
  ScanlineSize TIFFScanlineSize64 = nullptr;
  Close TIFFClose = nullptr;
  // Optional: reads go through a descriptor checked beforehand when the library has it; it owns
  // the descriptor once it returns a file (TIFFClose closes it), not when it fails.
  FdOpen TIFFFdOpen = nullptr;
  // The library knows the private tags (its tag extender is installed).
  bool privateTagsKnown = false;
};

// Loads the library (platform::Library's names) and looks up every entry point. Null when the
// path is empty, the library cannot be loaded or an entry point is missing (nothing is kept
// then). A library bound before is not loaded again: the same entry points are returned.
const TiffEntryPoints* BindTiffLibrary(const std::string& libraryPath);

}  // namespace vistrel
