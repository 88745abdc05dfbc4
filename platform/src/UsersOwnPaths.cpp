// Opening a regular file of the user's own without following a link or waiting on a FIFO, and
// testing a folder of the user's alone.
#include "platform/UsersOwnPaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <utility>
#include <vector>

#include "platform/PathDescription.h"

namespace platform {
namespace {

constexpr mode_t kAccessOfOthers = S_IRWXG | S_IRWXO;

// The refusal of what stands at `path`, described from `status`.
std::string refusalOf(const std::filesystem::path& path, const struct stat& status) {
  return describePath(path, status).text + ", not a regular file of user " +
         std::to_string(::geteuid()) + "'s own: refused";
}

std::string refusalOf(const std::filesystem::path& path) {
  return describePath(path).text + ", not a regular file of user " + std::to_string(::geteuid()) +
         "'s own: refused";
}

}  // namespace

OwnRegularFile::OwnRegularFile(OwnRegularFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      status_(std::exchange(other.status_, OwnFileStatus::Failed)),
      error_(std::exchange(other.error_, 0)),
      refusal_(std::move(other.refusal_)) {}

OwnRegularFile& OwnRegularFile::operator=(OwnRegularFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    status_ = std::exchange(other.status_, OwnFileStatus::Failed);
    error_ = std::exchange(other.error_, 0);
    refusal_ = std::move(other.refusal_);
  }
  return *this;
}

OwnRegularFile::~OwnRegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

int OwnRegularFile::release() { return std::exchange(fd_, -1); }

OwnRegularFile openOwnRegularFile(const std::filesystem::path& path, int flags, mode_t mode) {
  OwnRegularFile file;
  // O_TRUNC waits for the checks: opening with it would cut another user's writable file first.
  const bool truncate = (flags & O_TRUNC) != 0;
  const int openFlags = (flags & ~O_TRUNC) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  // Look first: opening a device can act on it. The look after the open catches a swap.
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    file.status_ = OwnFileStatus::Refused;
    file.error_ = EPERM;
    file.refusal_ = refusalOf(path, status);
    return file;
  }
  int fd = -1;
  do {
    fd = ::open(path.c_str(), openFlags, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int error = errno;
    const PathDescription there = describePath(path);
    // ELOOP: a link; ENXIO: a FIFO without a reader, or a socket; EISDIR: a folder; EACCES:
    // often another user's file. Only a failure on the user's own file is the system's.
    const bool usersOwnFile = there.kind == PathKind::File && there.owner == ::geteuid();
    if (there.kind != PathKind::Missing && there.kind != PathKind::Unreachable && !usersOwnFile) {
      file.status_ = OwnFileStatus::Refused;
      file.error_ = EPERM;
      file.refusal_ = refusalOf(path);
    } else {
      file.status_ = error == ENOENT ? OwnFileStatus::Missing : OwnFileStatus::Failed;
      file.error_ = error;
    }
    return file;
  }
  file.fd_ = fd;
  if (::fstat(fd, &status) != 0) {
    file.status_ = OwnFileStatus::Failed;
    file.error_ = errno;
    ::close(std::exchange(file.fd_, -1));
    return file;
  }
  if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid() || status.st_nlink > 1) {
    file.status_ = OwnFileStatus::Refused;
    file.error_ = EPERM;
    file.refusal_ = refusalOf(path, status);
    ::close(std::exchange(file.fd_, -1));
    return file;
  }
  const int fileFlags = ::fcntl(fd, F_GETFL);
  if (fileFlags < 0 || ::fcntl(fd, F_SETFL, fileFlags & ~O_NONBLOCK) != 0 ||
      (truncate && ::ftruncate(fd, 0) != 0)) {
    file.status_ = OwnFileStatus::Failed;
    file.error_ = errno;
    ::close(std::exchange(file.fd_, -1));
    return file;
  }
  file.status_ = OwnFileStatus::Opened;
  return file;
}

bool isFolderOfUsersAlone(const struct stat& status) {
  return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
         (status.st_mode & kAccessOfOthers) == 0;
}

bool isFolderOfUsersAlone(const std::filesystem::path& folder, LinkAtFolder link) {
  struct stat status {};
  const int result = link == LinkAtFolder::Followed ? ::stat(folder.c_str(), &status)
                                                    : ::lstat(folder.c_str(), &status);
  return result == 0 && isFolderOfUsersAlone(status);
}

std::optional<PathDescription> linkOfAnotherUserOnTheWay(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path absolute =
      path.is_absolute() ? path : std::filesystem::current_path(error) / path;
  if (error) return std::nullopt;
  // The names still to walk, the next first; `at` is the real folder reached so far.
  std::deque<std::string> rest;
  for (const std::filesystem::path& name : absolute.relative_path()) rest.push_back(name.string());
  std::filesystem::path at = "/";
  constexpr int kMaxLinks = 40;  // as the system's own limit
  int links = 0;
  while (!rest.empty()) {
    const std::string name = std::move(rest.front());
    rest.pop_front();
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      at = at.parent_path();
      continue;
    }
    const std::filesystem::path next = at / name;
    struct stat status {};
    if (::lstat(next.c_str(), &status) != 0) return std::nullopt;
    if (!S_ISLNK(status.st_mode)) {
      at = next;
      continue;
    }
    if (status.st_uid != ::geteuid() && status.st_uid != 0) return describePath(next, status);
    const std::filesystem::path target = std::filesystem::read_symlink(next, error);
    if (error || ++links > kMaxLinks) return std::nullopt;
    if (target.is_absolute()) at = "/";
    std::vector<std::string> names;
    for (const std::filesystem::path& part : target.relative_path()) names.push_back(part.string());
    rest.insert(rest.begin(), names.begin(), names.end());
  }
  return std::nullopt;
}

}  // namespace platform
