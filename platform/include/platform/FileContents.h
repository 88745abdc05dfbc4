// Reading the suite's data files safely, and replacing them whole without a moment of a half
// file. Every reader of a data file (settings, start-up file, language files, user list,
// registry store, calibration files, image files) opens it through openRegularFile or
// readRegularFile: a FIFO, a folder, a device or a dangling link where a file is expected is
// refused at once (never waited on or read without end), and a file larger than its format's
// largest size is refused before it is read.
//
// Threads: every function may be called from any thread; nothing is shared.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

enum class FileReadError {
  None,
  Missing,          // no such file (a dangling link, a file where a folder is expected)
  NotARegularFile,  // a folder, a FIFO, a socket or a device
  TooLarge,         // larger than the reader's limit
  Unreadable,       // it cannot be opened or read (access denied, a loop of links)
};

// What went wrong, for a log line or a message: "it does not exist", "it is not a regular file",
// "it is larger than N bytes", "it cannot be read"; empty for None.
std::string describeFileReadError(FileReadError error, std::uint64_t maxBytes);

// A regular file opened for reading; owns its descriptor. Opening never blocks: a FIFO without
// a writer, a terminal or a device is refused before anything is read from it.
class RegularFile {
 public:
  // Opens file for reading and checks that it is a regular file of at most maxBytes bytes.
  static RegularFile open(const std::filesystem::path& file, std::uint64_t maxBytes);

  RegularFile(RegularFile&& other) noexcept;
  RegularFile& operator=(RegularFile&& other) noexcept;
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;
  ~RegularFile();

  explicit operator bool() const { return fd_ >= 0; }
  FileReadError error() const { return error_; }
  // The descriptor (blocking reads, close-on-exec), -1 when opening failed.
  int fd() const { return fd_; }
  // The size when it was opened.
  std::uint64_t sizeBytes() const { return sizeBytes_; }
  // Hands the descriptor to the caller, who closes it; this object then holds none.
  int release();

 private:
  RegularFile(int fd, FileReadError error, std::uint64_t sizeBytes)
      : fd_(fd), error_(error), sizeBytes_(sizeBytes) {}

  int fd_ = -1;
  FileReadError error_ = FileReadError::None;
  std::uint64_t sizeBytes_ = 0;
};

struct FileBytes {
  FileReadError error = FileReadError::None;
  std::string bytes;  // empty unless error is None
  explicit operator bool() const { return error == FileReadError::None; }
};

// The whole contents of a regular file of at most maxBytes bytes. A file that grows past
// maxBytes while it is read is refused as TooLarge.
FileBytes readRegularFile(const std::filesystem::path& file, std::uint64_t maxBytes);

// Writes all of `bytes` to `fd` (again after an interrupted or partial write); false when the
// system refuses a write (errno says why). A file opened with O_APPEND receives each call's
// bytes whole unless the disk fills.
bool writeAll(int fd, std::string_view bytes);

// Creates tempFile, a new file of the caller's own, for writing with the given access bits, and
// returns its descriptor (close-on-exec), which the caller closes. A regular file at that name
// (left by an earlier write, or a hard link to another file) loses its name and is never written.
// Opening never blocks and never follows a link: a FIFO, a folder, a device or a link at that
// name gives -1 with errno saying why (EEXIST, or EINVAL for something that opened but is not a
// regular file), and nothing is written anywhere.
int openTemporaryFile(const std::filesystem::path& tempFile, mode_t mode);

// Writes bytes to tempFile (opened by openTemporaryFile), flushes them to disk and renames
// tempFile over file, so file holds either its old or its new contents, never a part, and a link
// or anything else at its name is replaced, never followed. The new file has the access bits of
// the regular file it replaces, else `mode`. False (file unchanged, a temporary file of ours
// removed) when any step fails.
bool replaceFileContents(const std::filesystem::path& file, const std::filesystem::path& tempFile,
                         std::string_view bytes, mode_t mode = 0644);

}  // namespace platform
