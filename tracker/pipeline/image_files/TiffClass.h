// TiffClass: the tracker's TIFF image files, written and read through libtiff, which is loaded by
// file name at run time ("libtiff.so.6"); the tracker runs without it, and saving or opening TIFF
// images then fails. A file is an ordinary 8-bit grey single-image TIFF (LZW, strips of 4 rows,
// resolution in pixels per centimetre) with four private tags that hold the camera state of the
// moment:
//   65000  number of doubles (LONG)        65002  the doubles (DOUBLE, counted array)
//   65003  number of ints (LONG)           65004  the ints (SLONG, counted array)
// The private tags are made known to libtiff through its tag extender when the library is bound;
// a libtiff without a tag extender still writes and reads the image, but not the private values.
//
// Failures are reported on standard output with the texts below and a false result; nothing is
// shown to the user here (the callers decide).
//
// Threads: one object serves the whole process (ProcessTiff()); it is not guarded, and one file
// at a time is written or read, from the user-interface thread or from the frame thread while
// the user-interface thread leaves it alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct tiff;

namespace vistrel {

struct TiffEntryPoints;

// The private tags.
inline constexpr std::uint32_t kTiffTagDoublesCount = 65000;
inline constexpr std::uint32_t kTiffTagDoubles = 65002;
inline constexpr std::uint32_t kTiffTagIntsCount = 65003;
inline constexpr std::uint32_t kTiffTagInts = 65004;

// Rows of each strip the writer writes.
inline constexpr std::uint32_t kTiffRowsPerStrip = 4;

// The library the tracker binds.
inline constexpr const char* kTiffLibraryName = "libtiff.so.6";

class TiffClass {
 public:
  // Binds the library at libraryPath (platform::Library's names: "libtiff.so.6", or a path).
  explicit TiffClass(std::string libraryPath = kTiffLibraryName);
  TiffClass(const TiffClass&) = delete;
  TiffClass& operator=(const TiffClass&) = delete;
  // Closes a file still open for writing. The library stays loaded until the process ends.
  virtual ~TiffClass();

  // Binds libtiff: loads the library and looks up TIFFOpen, TIFFWriteEncodedStrip,
  // TIFFWriteScanline, TIFFSetField, TIFFGetField, TIFFReadEncodedStrip, TIFFReadScanline,
  // TIFFScanlineSize64 and TIFFClose. All present: loaded, true; otherwise false and nothing of
  // the library is kept. An empty path gives false. Also installs the private tags' extender
  // (once per process) when the library has TIFFSetTagExtender and TIFFMergeFieldInfo.
  // Callers check loaded() first and call this when it is clear.
  bool LoadTiffLibrary();
  bool loaded() const { return loaded_; }
  const std::string& libraryPath() const { return libraryPath_; }

  // Creates the file (replacing one of that name), sets the standard tags and writes the image
  // (widthPix x heightPix bytes, rows packed) in strips of 4 rows; leaves the file open for the
  // private values. False when the library is not bound, the file cannot be created ("Open file
  // failed'\n"), a tag cannot be set ("TIFFSetField FAILED for TIFFTAG_...\n", the file then
  // stays open until CloseTiffImage) or a strip cannot be written ("TIFFWriteEncodedStrip
  // FAILED\n"). A file still open from an earlier write is closed first.
  bool WriteTiffImage(const std::string& fileName, const std::uint8_t* image, std::int32_t widthPix,
                      std::int32_t heightPix, double xResolutionPixPerCm,
                      double yResolutionPixPerCm);

  // Appends one value to the int (double) list of the open file and sets the list's two private
  // tags again with the whole list. False when no file is open or a tag cannot be set
  // ("TIFFSetField FAILED for MORVANE_INTS_SIZE\n", "... MORVANE_INTS\n", "...
  // MORVANE_DOUBLES_SIZE\n",
  // "... MORVANE_DOUBLES\n"), the value staying in the list.
  bool AddTiffInts(std::int32_t value);
  bool AddTiffDoubles(double value);

  // Empties both lists and closes the open file, which writes it out; true (also when no file
  // was open).
  bool CloseTiffImage();

  // Largest TIFF file read: the largest image the buffers hold, its tags and lists.
  static constexpr std::uint64_t kMaxTiffFileBytes = 64 << 20;

  // Reads a file into the caller's image buffer, which holds limitWidthPix x limitHeightPix
  // bytes, and keeps the file's private lists (readInts(), readDoubles()). The image is decoded
  // row by row into rows of widthPix bytes; when the file's width x height exceeds the
  // buffer's, width and height are each cut to the limit where larger, so nothing is written
  // past the buffer. widthPix and heightPix receive the size placed in the buffer. False, with
  // both 0, when the library is not bound, the file cannot be opened or is no regular file of at
  // most kMaxTiffFileBytes ("Can't open TIFF file\n"),
  // it is not an 8-bit image of one sample a pixel or has no size ("Unsupported TIFF image\n");
  // false when a row cannot be decoded ("Can't read TIFF image\n"), the rows before it read.
  bool ReadTiffImage(const std::string& fileName, std::int32_t& widthPix, std::int32_t& heightPix,
                     std::uint8_t* image, std::int32_t limitWidthPix, std::int32_t limitHeightPix);

  // The private lists of the last file read, each copied by the count stored with it; empty
  // when the file had none.
  const std::vector<std::int32_t>& readInts() const { return readInts_; }
  const std::vector<double>& readDoubles() const { return readDoubles_; }
  void FreeReadLists();

 private:
  bool SetPrivateList(std::uint32_t countTag, std::uint32_t arrayTag, std::uint32_t count,
                      const void* values, const char* countName, const char* arrayName);
  bool SetStandardTags(std::int32_t widthPix, std::int32_t heightPix, double xResolutionPixPerCm,
                       double yResolutionPixPerCm);
  void ReadPrivateLists(::tiff* file);
  bool ReadRows(::tiff* file, std::uint8_t* image, std::int32_t widthPix, std::int32_t heightPix);
  void CloseOpenFile();

  std::string libraryPath_;
  bool loaded_ = false;
  const TiffEntryPoints* entries_ = nullptr;  // kept by the process-wide table of bound libraries
  ::tiff* file_ = nullptr;                    // the file open for writing
  std::vector<std::int32_t> ints_;            // lists of the file being written
  std::vector<double> doubles_;
  std::vector<std::int32_t> readInts_;  // lists of the last file read
  std::vector<double> readDoubles_;
};

// The tracker's process-wide TIFF binding (bound to kTiffLibraryName on first need).
TiffClass& ProcessTiff();

}  // namespace vistrel
