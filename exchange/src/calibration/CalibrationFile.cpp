// Calibration files on disk: exclusive use through a lock file beside the file, whole-file
// reads, and writes through a temporary file renamed over the old one.
#include "CalibrationFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/FileContents.h"
#include "platform/FileLock.h"

namespace {

// Larger files are no calibration file; they are refused before being read.
constexpr std::uint64_t kMaxFileBytes = 64 << 20;

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// An open descriptor, closed at scope end.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool isOpen() const { return fd_ >= 0; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// The exclusive lock on "<file>.lock", waited for up to kCalibrationFileLockWait, held from
// construction to destruction.
class FileUseLock {
 public:
  explicit FileUseLock(const std::filesystem::path& file)
      : lock_(platform::FileLock::acquire(platform::FileLock::besideFile(file),
                                          kCalibrationFileLockWait)) {}
  bool held() const { return lock_.isHeld(); }
  // No lock file can be made beside the file (a folder this process may not write in).
  bool noLockFile() const { return lock_.status() == platform::FileLockStatus::OpenFailed; }
  std::string problem() const {
    switch (lock_.status()) {
      case platform::FileLockStatus::OpenFailed:
        return std::string("cannot open its lock file: ") + std::strerror(lock_.error());
      case platform::FileLockStatus::LockFailed:
        return std::string("cannot lock it: ") + std::strerror(lock_.error());
      case platform::FileLockStatus::HeldElsewhere:
        return "it stays in use by another program";
      case platform::FileLockStatus::Held:
      case platform::FileLockStatus::Released:
        break;
    }
    return {};
  }

 private:
  platform::FileLock lock_;
};

// Reads the file whole; Missing when it does not exist.
LoadedCalibrationFile readLocked(const std::filesystem::path& path, std::int32_t tag) {
  LoadedCalibrationFile result;
  // Opened without blocking: a FIFO or a device in the file's place is refused unread.
  platform::RegularFile file = platform::RegularFile::open(path, kMaxFileBytes);
  switch (file.error()) {
    case platform::FileReadError::None:
      break;
    case platform::FileReadError::Missing:
      return result;
    case platform::FileReadError::TooLarge:
      result.status = CalibrationFileStatus::Corrupt;
      result.problem = "it is longer than " + std::to_string(kMaxFileBytes) + " bytes";
      return result;
    case platform::FileReadError::NotARegularFile:
      result.status = CalibrationFileStatus::Unreadable;
      result.problem = "it is not a regular file";
      return result;
    case platform::FileReadError::Unreadable:
      result.status = CalibrationFileStatus::Unreadable;
      result.problem = systemError("cannot open it");
      return result;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.sizeBytes()));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(file.fd(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.status = CalibrationFileStatus::Unreadable;
      result.problem = systemError("cannot read it");
      return result;
    }
    if (n == 0) break;  // it shrank meanwhile: decode what is there
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);

  DecodedCalibrationFile decoded = decodeCalibrationFile(bytes, tag);
  switch (decoded.content) {
    case CalibrationFileContent::Records:
    case CalibrationFileContent::Empty:
      result.status = CalibrationFileStatus::Loaded;
      result.records = std::move(decoded.records);
      break;
    case CalibrationFileContent::OtherTag:
      result.status = CalibrationFileStatus::OtherTag;
      result.problem = "it holds another kind of file (tag other than " + std::to_string(tag) + ")";
      break;
    case CalibrationFileContent::Corrupt:
      result.status = CalibrationFileStatus::Corrupt;
      result.problem = "it is corrupt: " + decoded.problem;
      break;
  }
  return result;
}

bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes `bytes` beside `path` and renames them over it.
CalibrationFileWrite replaceLocked(const std::filesystem::path& path,
                                   const std::vector<std::uint8_t>& bytes) {
  CalibrationFileWrite result;
  const std::string temporary = path.string() + ".tmp";
  // A FIFO, a folder, a device or a link at the temporary name fails the write at once.
  Descriptor fd(platform::openTemporaryFile(temporary, 0644));
  if (!fd.isOpen()) {
    result.problem = systemError("cannot create " + temporary);
    return result;
  }
  if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) {
    result.problem = systemError("cannot write " + temporary);
    ::unlink(temporary.c_str());
    return result;
  }
  if (::close(fd.release()) != 0) {
    result.problem = systemError("cannot write " + temporary);
    ::unlink(temporary.c_str());
    return result;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    result.problem = systemError("cannot replace the file");
    ::unlink(temporary.c_str());
    return result;
  }
  result.written = true;
  return result;
}

}  // namespace

LoadedCalibrationFile loadCalibrationFile(const std::filesystem::path& path, std::int32_t tag) {
  // A file that is not there needs no lock to be found missing; taking one would leave a lock
  // file beside a calibration that was never saved (a user added, then cancelled).
  std::error_code error;
  if (std::filesystem::symlink_status(path, error).type() ==
      std::filesystem::file_type::not_found) {
    return LoadedCalibrationFile{};
  }
  FileUseLock lock(path);
  // Where no lock file can be made nobody can write the file either: reading it is safe.
  if (!lock.held() && !lock.noLockFile()) {
    LoadedCalibrationFile result;
    result.status = CalibrationFileStatus::Unreadable;
    result.problem = lock.problem();
    return result;
  }
  return readLocked(path, tag);
}

CalibrationFileWrite storeCalibrationRecord(const std::filesystem::path& path, std::int32_t tag,
                                            std::int32_t id, const CalibrationPair& pair) {
  CalibrationFileWrite result;
  FileUseLock lock(path);
  if (!lock.held()) {
    result.problem = lock.problem();
    return result;
  }
  LoadedCalibrationFile existing = readLocked(path, tag);
  std::string keptAside;
  if (existing.status == CalibrationFileStatus::Corrupt ||
      existing.status == CalibrationFileStatus::OtherTag) {
    // Refusing would lose every new calibration of the user until someone removes the file:
    // the damaged file goes aside whole, and the new file holds this record.
    std::filesystem::path aside = path;
    aside += kDamagedCalibrationFileSuffix;
    if (::rename(path.c_str(), aside.c_str()) != 0) {
      result.problem = existing.problem + "; " +
                       systemError("it cannot be moved to " + aside.string()) +
                       "; nothing was written";
      return result;
    }
    keptAside = existing.problem + "; it is kept as " + aside.string();
    existing.records.clear();
  } else if (existing.status != CalibrationFileStatus::Loaded &&
             existing.status != CalibrationFileStatus::Missing) {
    result.problem = existing.problem + "; its records are kept and nothing was written";
    return result;
  }
  existing.records[id] = pair;
  result = replaceLocked(path, encodeCalibrationFile(tag, existing.records));
  result.keptAside = std::move(keptAside);
  return result;
}
