// Opening regular files for reading without blocking, bounded whole-file reads, and replacing a
// file by write-beside-and-rename.
#include "platform/FileContents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace platform {
namespace {

// Closes a file descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

FileReadError ErrorOfErrno(int error) {
  return error == ENOENT || error == ENOTDIR ? FileReadError::Missing : FileReadError::Unreadable;
}

}  // namespace

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::string describeFileReadError(FileReadError error, std::uint64_t maxBytes) {
  switch (error) {
    case FileReadError::None:
      return {};
    case FileReadError::Missing:
      return "it does not exist";
    case FileReadError::NotARegularFile:
      return "it is not a regular file";
    case FileReadError::TooLarge:
      return "it is larger than " + std::to_string(maxBytes) + " bytes";
    case FileReadError::Unreadable:
      return "it cannot be read";
  }
  return "it cannot be read";
}

RegularFile RegularFile::open(const std::filesystem::path& file, std::uint64_t maxBytes) {
  // Look before opening: opening a device or a FIFO can have effects of its own.
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return RegularFile(-1, ErrorOfErrno(errno), 0);
  if (!S_ISREG(info.st_mode)) return RegularFile(-1, FileReadError::NotARegularFile, 0);
  // Non-blocking, so a file swapped for a FIFO meanwhile cannot hold the open up.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return RegularFile(-1, ErrorOfErrno(errno), 0);
  RegularFile opened(fd, FileReadError::None, 0);
  if (::fstat(fd, &info) != 0) return RegularFile(-1, FileReadError::Unreadable, 0);
  if (!S_ISREG(info.st_mode)) return RegularFile(-1, FileReadError::NotARegularFile, 0);
  if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    return RegularFile(-1, FileReadError::TooLarge, 0);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return RegularFile(-1, FileReadError::Unreadable, 0);
  }
  opened.sizeBytes_ = static_cast<std::uint64_t>(info.st_size);
  return opened;
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(other.error_), sizeBytes_(other.sizeBytes_) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    error_ = other.error_;
    sizeBytes_ = other.sizeBytes_;
  }
  return *this;
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

int RegularFile::release() { return std::exchange(fd_, -1); }

FileBytes readRegularFile(const std::filesystem::path& file, std::uint64_t maxBytes) {
  RegularFile opened = RegularFile::open(file, maxBytes);
  if (!opened) return {opened.error(), {}};
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(opened.sizeBytes()));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(opened.fd(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return {FileReadError::Unreadable, {}};
    if (got == 0) break;
    if (static_cast<std::uint64_t>(got) > maxBytes - bytes.size()) {
      return {FileReadError::TooLarge, {}};
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return {FileReadError::None, std::move(bytes)};
}

int openTemporaryFile(const std::filesystem::path& tempFile, mode_t mode) {
  // A regular file at the name is a write of ours that never finished, or a hard link another
  // program put there: only its name is removed, and the write goes to a new file of our own.
  // Anything else there makes the exclusive create fail, and nothing is opened.
  struct stat info {};
  if (::lstat(tempFile.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(tempFile.c_str());
  Descriptor fd(::open(tempFile.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, mode));
  if (fd.get() < 0) return -1;
  const int error = ::fstat(fd.get(), &info) != 0 ? errno : S_ISREG(info.st_mode) ? 0 : EINVAL;
  if (error == 0) return fd.release();
  fd.Close();
  errno = error;
  return -1;
}

bool replaceFileContents(const std::filesystem::path& file, const std::filesystem::path& tempFile,
                         std::string_view bytes, mode_t mode) {
  Descriptor fd(openTemporaryFile(tempFile, mode));
  if (fd.get() < 0) return false;
  // The file keeps the access bits it had; a link or anything else at its name is replaced.
  struct stat old {};
  const bool keepMode = ::lstat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  const bool written = (!keepMode || ::fchmod(fd.get(), old.st_mode & 0777) == 0) &&
                       writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
  if (!fd.Close() || !written || std::rename(tempFile.c_str(), file.c_str()) != 0) {
    ::unlink(tempFile.c_str());
    return false;
  }
  return true;
}

}  // namespace platform
