// Naming the kind, owner and access bits of what stands at a path.
#include "platform/PathDescription.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

namespace platform {
namespace {

// The mode comes from lstat in the one-argument describePath, so a symlink is classed as Link and
// not as what it leads to. A regular file with more than one link is HardLinkedFile, and a mode
// that matches none of the tests is Unknown.
PathKind kindOf(const struct stat& status) {
  const mode_t mode = status.st_mode;
  if (S_ISREG(mode)) return status.st_nlink > 1 ? PathKind::HardLinkedFile : PathKind::File;
  if (S_ISDIR(mode)) return PathKind::Folder;
  if (S_ISLNK(mode)) return PathKind::Link;
  if (S_ISFIFO(mode)) return PathKind::Fifo;
  if (S_ISSOCK(mode)) return PathKind::Socket;
  if (S_ISCHR(mode)) return PathKind::CharacterDevice;
  if (S_ISBLK(mode)) return PathKind::BlockDevice;
  return PathKind::Unknown;
}

// Only the HardLinkedFile case reads status, to give its link count: st_nlink 3 gives "a file with
// 3 names (hard links)". Missing and Unreachable ignore status, so a zeroed stat is fine for them.
std::string kindName(PathKind kind, const struct stat& status) {
  switch (kind) {
    case PathKind::Missing:
      return "nothing";
    case PathKind::Unreachable:
      return "something that cannot be looked at";
    case PathKind::File:
      return "a file";
    case PathKind::HardLinkedFile:
      return "a file with " + std::to_string(status.st_nlink) + " names (hard links)";
    case PathKind::Folder:
      return "a folder";
    case PathKind::Link:
      return "a link";
    case PathKind::Fifo:
      return "a FIFO";
    case PathKind::Socket:
      return "a socket";
    case PathKind::CharacterDevice:
      return "a character device";
    case PathKind::BlockDevice:
      return "a block device";
    case PathKind::Unknown:
      return "something of unknown kind";
  }
  // Reached only when kind holds a value outside the listed enumerators, so every path still
  // returns text.
  return "something of unknown kind";
}

// "user 1001" and, when the system knows it, ", account bob" after what `afterUid` adds.
std::string whose(uid_t uid, const std::string& afterUid) {
  std::string text = "user " + std::to_string(uid) + afterUid;
  // Fixed buffer for getpwuid_r's strings. If the entry needs more room the lookup fails, and the
  // text stays "user N" plus afterUid with no account name.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // The account is added only when the lookup succeeded, found an entry and that entry has a
  // non-empty name.
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr && found->pw_name[0] != '\0') {
    text += ", account ";
    text += found->pw_name;
  }
  return text;
}

// "a FIFO of user 1001 (mode 0644), account bob".
std::string ownedThing(PathKind kind, const struct stat& status) {
  char mode[8];
  // Keeps the permission, setuid, setgid and sticky bits as four octal digits: st_mode 0100644
  // prints "0644". Eight bytes hold those digits and the terminator.
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
  return kindName(kind, status) + " of " +
         whose(status.st_uid, std::string(" (mode ") + mode + ")");
}

std::string reasonOf(int error) { return std::generic_category().message(error); }

}  // namespace

// Uses lstat, so a link is described as itself, and then hands over to the two-argument overload.
// ENOENT, or ENOTDIR when a parent component is not a folder, counts as Missing. Any other error,
// such as EACCES, counts as Unreachable and is given with its reason.
PathDescription describePath(const std::filesystem::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0) return describePath(path, status);
  // errno is saved at once, because the string building below may change it.
  const int error = errno;
  PathDescription description;
  if (error == ENOENT || error == ENOTDIR) {
    description.kind = description.target = PathKind::Missing;
    description.kindText = description.what = "nothing";
    description.text = path.string() + " does not exist";
  } else {
    description.kind = description.target = PathKind::Unreachable;
    description.kindText = description.what = kindName(PathKind::Unreachable, status);
    description.text = path.string() + " cannot be looked at (" + reasonOf(error) + ")";
  }
  return description;
}

// For anything but a link, target equals kind and the text reads like "/x is a file of user 1001
// (mode 0644), account bob".
PathDescription describePath(const std::filesystem::path& path, const struct stat& status) {
  PathDescription description;
  description.kind = description.target = kindOf(status);
  description.owner = status.st_uid;
  if (description.kind != PathKind::Link) {
    description.kindText = kindName(description.kind, status);
    description.what = ownedThing(description.kind, status);
    description.text = path.string() + " is " + description.what;
    return description;
  }
  std::string leadsTo;
  struct stat target {};
  // stat follows the link through every hop, so target describes what the chain finally reaches.
  // Its errors are sorted into Missing or Unreachable the same way as in the one-argument
  // overload.
  const int targetError = ::stat(path.c_str(), &target) == 0 ? 0 : errno;
  if (targetError == 0) {
    description.target = kindOf(target);
    leadsTo = ownedThing(description.target, target);
    description.kindText = "a link to " + kindName(description.target, target);
  } else if (targetError == ENOENT || targetError == ENOTDIR) {
    description.target = PathKind::Missing;
    leadsTo = "which does not exist";
    description.kindText = "a link to nothing";
  } else {
    description.target = PathKind::Unreachable;
    leadsTo = kindName(PathKind::Unreachable, target) + " (" + reasonOf(targetError) + ")";
    description.kindText = "a link to " + kindName(PathKind::Unreachable, target);
  }
  std::error_code error;
  // The error_code overload does not throw. If the name cannot be read, the text says so, while
  // the target found by stat is still reported.
  const std::filesystem::path pointsAt = std::filesystem::read_symlink(path, error);
  // The link's own owner is given without a mode, because afterUid is empty: "a link of user 1001,
  // account bob, to /y, a file of ...".
  description.what = "a link of " + whose(status.st_uid, "") + ", to " +
                     (error ? std::string("a name that cannot be read") : pointsAt.string()) +
                     ", " + leadsTo;
  description.text = path.string() + " is " + description.what;
  return description;
}

}  // namespace platform
