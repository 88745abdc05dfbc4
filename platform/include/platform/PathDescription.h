// What stands at a path and whose it is, in the one form every message of the suite uses when it
// refuses, moves aside or cannot use something at a name: "/run/user/1000/Ravix_log.txt is a FIFO
// of user 1001 (mode 0644), account bob".
//
// Threads: any thread; nothing is shared. Nothing at the path is opened or changed.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace platform {

// The kinds of thing a name can stand for.
enum class PathKind {
  Missing,         // nothing (also: a link's target that does not exist)
  Unreachable,     // it cannot be looked at (a folder on the way not entered, a loop of links)
  File,            // a regular file with one name
  HardLinkedFile,  // a regular file with more than one name
  Folder,
  Link,  // a symbolic link (the name itself; its target is described beside it)
  Fifo,
  Socket,
  CharacterDevice,
  BlockDevice,
  Unknown,
};

struct PathDescription {
  PathKind kind = PathKind::Missing;    // of the name itself, never following a link
  PathKind target = PathKind::Missing;  // for a link, what it leads to; else the same as kind
  uid_t owner = 0;                      // of the name itself; 0 when Missing or Unreachable
  std::string kindText;  // the kind alone, following a link once: "a FIFO", "a link to a
                         // folder", "a link to nothing", "nothing"
  std::string what;      // the sentence without "<path> is ": "a FIFO of user 1001 (mode 0644),
                         // account bob"; "nothing" when Missing
  std::string text;      // the whole sentence, path first: "<path> is a folder of user 1001
                         // (mode 0755), account bob", "<path> is a link of user 1001, account
                         // bob, to /x, a file of user 0 (mode 0600), account root", "<path> does
                         // not exist", "<path> cannot be looked at (Permission denied)"
};

// Describes what stands at `path` now (lstat, then stat for a link's target). The account name
// is left out when the user has none in the system's user list.
PathDescription describePath(const std::filesystem::path& path);

// As describePath, for what was found at `path` with `status` (an open file's fstat, so the
// description is of what was opened, not of what may stand at the name since).
PathDescription describePath(const std::filesystem::path& path, const struct stat& status);

}  // namespace platform
