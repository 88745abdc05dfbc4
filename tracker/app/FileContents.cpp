// Reading a whole file and replacing one by write-beside-and-rename.
#include "app/FileContents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace vistrel {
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
  // Gives up the descriptor before closing so the destructor will not close it again; the result
  // reports close errors.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// write may take fewer bytes than asked, so this loops; EINTR retries, and an error or a zero-byte
// write returns false.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
  Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  struct stat info {};
  // A directory or device file gives nullopt even when it opens.
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  // Reads in 64 KiB chunks to end of file rather than trusting st_size.
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

bool ReplaceFileContents(const std::filesystem::path& file, const std::filesystem::path& tempFile,
                         std::string_view bytes) {
  Descriptor fd(::open(tempFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0) return false;
  // fsync comes before rename, so file is never renamed to bytes not yet on disk.
  const bool written = WriteAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
  // Close runs first even after a failed write; any failure then removes tempFile and leaves file
  // as it was.
  if (!fd.Close() || !written || std::rename(tempFile.c_str(), file.c_str()) != 0) {
    ::unlink(tempFile.c_str());
    return false;
  }
  return true;
}

}  // namespace vistrel
