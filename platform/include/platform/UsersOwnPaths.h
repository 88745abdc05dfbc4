// The user's own things at a name: a regular file opened only when it is the effective user's own,
// and a folder that only the effective user may enter. Every file the suite writes in a folder
// others could have written first (a log, a lock file, a settings file, a named object) is opened
// through openOwnRegularFile, and every folder that must be private is tested with
// isFolderOfUsersAlone, so a link, a FIFO or another user's file at the name never receives the
// user's data, never makes a file elsewhere and never blocks the caller.
//
// Threads: any thread; an OwnRegularFile is used on one thread at a time.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/PathDescription.h"

namespace platform {

// How openOwnRegularFile went.
enum class OwnFileStatus {
  Opened,   // a regular file of the effective user with one name is open
  Missing,  // nothing at the name (without O_CREAT), or a folder on the way is missing
  Refused,  // something else stands at the name: a link (to anything), a FIFO, a folder, a
            // socket, a device, another user's file, or a file with more than one name (a hard
            // link someone made to a file elsewhere); refusal() says what and whose it is
  Failed,   // the system refused the open for another reason (error() says why)
};

// A descriptor of a regular file of the user's own; closes it when it goes. Move-only.
class OwnRegularFile {
 public:
  OwnRegularFile() = default;
  OwnRegularFile(OwnRegularFile&& other) noexcept;
  OwnRegularFile& operator=(OwnRegularFile&& other) noexcept;
  OwnRegularFile(const OwnRegularFile&) = delete;
  OwnRegularFile& operator=(const OwnRegularFile&) = delete;
  ~OwnRegularFile();

  explicit operator bool() const { return fd_ >= 0; }
  OwnFileStatus status() const { return status_; }
  // The descriptor (blocking, close-on-exec); -1 unless Opened.
  int fd() const { return fd_; }
  // The system's error number: ENOENT for Missing, EPERM for Refused, the open's for Failed; 0
  // when Opened.
  int error() const { return error_; }
  // For Refused: "<path> is a FIFO of user 1001 (mode 0644), account bob, not a regular file of
  // user 1000's own: refused" (describePath's form); empty otherwise.
  const std::string& refusal() const { return refusal_; }
  // Hands the descriptor to the caller, who closes it; this object then holds none.
  int release();

 private:
  friend OwnRegularFile openOwnRegularFile(const std::filesystem::path&, int, mode_t);
  int fd_ = -1;
  OwnFileStatus status_ = OwnFileStatus::Failed;
  int error_ = 0;
  std::string refusal_;
};

// Opens `path` with `flags` (O_RDONLY, O_WRONLY or O_RDWR, with any of O_CREAT, O_EXCL, O_APPEND,
// O_TRUNC; a file made is given `mode`, less the umask) when it is a regular file of the
// effective user with one name. The open never follows a link at the name (the folders on the
// way are followed), never waits on a FIFO and never makes a device the process's terminal; it
// is close-on-exec. O_TRUNC empties the file only after it was found to be the user's own, so
// another user's file or a device is never cut. The descriptor returned blocks as usual.
OwnRegularFile openOwnRegularFile(const std::filesystem::path& path, int flags, mode_t mode = 0600);

// Whether a link at the folder's own name is followed (the system's run-time folder may be given
// as a link) or makes the folder fail the test.
enum class LinkAtFolder { Refused, Followed };

// True when `folder` is a folder of the effective user that nobody else may enter, list or
// change (no access bits for group or others). Nothing is made or changed.
bool isFolderOfUsersAlone(const std::filesystem::path& folder,
                          LinkAtFolder link = LinkAtFolder::Refused);

// The same test on a status already taken (lstat or fstat of the folder).
bool isFolderOfUsersAlone(const struct stat& status);

// The first symbolic link on the way to `path` (a folder above it, or the name itself) that
// belongs neither to the effective user nor to the administrator (root): a link another local
// user could have put there, in a folder others may write, to lead the user's reads and writes
// elsewhere. The user's own links and the system's are followed as the system follows them (at
// most 40), and their targets are looked at in turn. Nothing when there is no such link, or when
// the way ends first (a missing folder: whatever is made there is the user's own; a loop of
// links or a folder that cannot be entered: the use itself fails). A relative path is taken from
// the current folder. The look is a moment's: a caller that must hold the way opens its folders
// one by one (openat with O_NOFOLLOW) instead.
std::optional<PathDescription> linkOfAnotherUserOnTheWay(const std::filesystem::path& path);

}  // namespace platform
