// Looking at, reading and replacing a settings file at its name.
#include "SettingsFileAtName.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "platform/FileContents.h"
#include "platform/PathDescription.h"
#include "platform/UsersOwnPaths.h"

namespace ravix {
namespace {

constexpr std::size_t kMaxSettingsFileBytes = std::size_t{64} << 20;

std::int64_t nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileIdentity identityOf(const struct stat& info) {
  return {true,         info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim),
          nanoseconds(info.st_ctim)};
}

// Whether some process has the file of `fd` open for writing: a read lease is refused exactly
// then. nullopt when the system gives no lease on it (another user's file, a file system without
// leases). The lease is let go at once; a program that opens the file for writing meanwhile is
// held for that moment, and the notice the system sends the holder is a signal nobody handles.
std::optional<bool> openForWriting(int fd) {
  ::fcntl(fd, F_SETSIG, SIGURG);
  if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
    ::fcntl(fd, F_SETLEASE, F_UNLCK);
    return false;
  }
  if (errno == EAGAIN) return true;
  return std::nullopt;
}

// Opens another user's regular file of one name at `path` for reading, never following a link
// or waiting on a FIFO; -1 when something else stands there.
int openOthersFile(const QByteArray& path) {
  const int fd =
      ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads what `fd` holds into `look`, telling a file written meanwhile from a settled one.
void readOpenFile(int fd, FileLook& look) {
  struct stat before {};
  if (::fstat(fd, &before) != 0) {
    look.kind = FileLook::Kind::Failed;
    look.description = QString::fromLocal8Bit(std::strerror(errno));
    return;
  }
  QByteArray bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      look.kind = FileLook::Kind::Failed;
      look.description = QString::fromLocal8Bit(std::strerror(errno));
      return;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<qsizetype>(got));
    if (static_cast<std::size_t>(bytes.size()) > kMaxSettingsFileBytes) {
      look.kind = FileLook::Kind::Refused;
      look.description = QStringLiteral("a file too large to be a settings file");
      return;
    }
  }
  struct stat after {};
  const std::optional<bool> writers = openForWriting(fd);
  if (::fstat(fd, &after) != 0 || identityOf(after) != identityOf(before) ||
      bytes.size() != before.st_size || writers.value_or(false)) {
    look.kind = FileLook::Kind::Unsettled;
    return;
  }
  look.kind = FileLook::Kind::Read;
  look.bytes = std::move(bytes);
  look.identity = identityOf(before);
  look.writersKnown = writers.has_value();
}

std::string newFileBeside(const QByteArray& file) {
  return file.toStdString() + kNewSettingsFileInfix + std::to_string(::getpid()) + '-' +
         QString::number(QRandomGenerator::global()->generate64(), 36).toStdString();
}

// Flushes the folder of `file`, so a rename in it survives a power cut.
void syncFolderOf(const QByteArray& file) {
  const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(file)).absolutePath());
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool sameFile(const FileIdentity& a, const FileIdentity& b) {
  // A rename changes the change time of the file renamed, so it is left out here.
  return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modifiedNs == b.modifiedNs;
}

}  // namespace

FileIdentity identityAtName(const QString& file) {
  struct stat info {};
  return ::lstat(QFile::encodeName(file).constData(), &info) == 0 ? identityOf(info)
                                                                   : FileIdentity{};
}

FileLook lookAtFile(const QString& file, FileOwners owners) {
  FileLook look;
  const QByteArray path = QFile::encodeName(file);
  if (const auto link = platform::linkOfAnotherUserOnTheWay(path.toStdString())) {
    look.kind = FileLook::Kind::Refused;
    look.othersFile = true;
    look.description = QString::fromStdString(link->text);
    return look;
  }
  platform::OwnRegularFile own = platform::openOwnRegularFile(path.toStdString(), O_RDONLY);
  switch (own.status()) {
    case platform::OwnFileStatus::Opened:
      readOpenFile(own.fd(), look);
      return look;
    case platform::OwnFileStatus::Missing:
      look.kind = FileLook::Kind::Missing;
      return look;
    case platform::OwnFileStatus::Failed:
      look.kind = FileLook::Kind::Failed;
      look.description = QString::fromLocal8Bit(std::strerror(own.error()));
      return look;
    case platform::OwnFileStatus::Refused:
      break;
  }
  const platform::PathDescription what = platform::describePath(path.toStdString());
  look.othersFile = what.owner != ::geteuid();
  if (owners == FileOwners::AnyOne && what.kind == platform::PathKind::File && look.othersFile) {
    const int fd = openOthersFile(path);
    if (fd >= 0) {
      readOpenFile(fd, look);
      ::close(fd);
      return look;
    }
  }
  look.kind = FileLook::Kind::Refused;
  look.description = QString::fromStdString(own.refusal());
  return look;
}

FilePut putFile(const QString& file, const QByteArray& bytes, const FileIdentity& expected,
                mode_t mode) {
  FilePut put;
  const QByteArray name = QFile::encodeName(file);
  const std::string temp = newFileBeside(name);
  struct stat existing {};
  if (::lstat(name.constData(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    mode = existing.st_mode & 07777;
  }
  const int fd = platform::openTemporaryFile(temp, mode);
  if (fd < 0) {
    put.error = errno;
    return put;
  }
  struct stat own {};
  const bool written = platform::writeAll(fd, std::string_view(bytes.constData(), bytes.size())) &&
                       ::fchmod(fd, mode) == 0 && ::fdatasync(fd) == 0 && ::fstat(fd, &own) == 0;
  const int writeError = errno;
  ::close(fd);
  if (!written) {
    ::unlink(temp.c_str());
    put.error = writeError;
    return put;
  }
  // The last look before the name is taken: a file saved meanwhile is merged, not replaced.
  if (identityAtName(file) != expected) {
    ::unlink(temp.c_str());
    put.kind = FilePut::Kind::Changed;
    return put;
  }
  const unsigned flags = expected.exists ? RENAME_EXCHANGE : RENAME_NOREPLACE;
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, name.constData(), flags) != 0) {
    const int error = errno;
    if (error == EINVAL || error == ENOSYS) {
      // A file system without these renames: the look above is the last.
      if (::rename(temp.c_str(), name.constData()) != 0) {
        put.error = errno;
        ::unlink(temp.c_str());
        return put;
      }
    } else {
      ::unlink(temp.c_str());
      if (error == EEXIST || error == ENOENT) {
        put.kind = FilePut::Kind::Changed;
      } else {
        put.error = error;
      }
      return put;
    }
  } else if (expected.exists) {
    // What was exchanged out of the name is now at `temp`: another program's file that landed
    // between the look and the exchange goes back to its name.
    struct stat displaced {};
    if (::lstat(temp.c_str(), &displaced) == 0 && !sameFile(identityOf(displaced), expected)) {
      ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, name.constData(), RENAME_EXCHANGE);
      ::unlink(temp.c_str());
      put.kind = FilePut::Kind::Changed;
      return put;
    }
    ::unlink(temp.c_str());
  }
  syncFolderOf(name);
  put.kind = FilePut::Kind::Written;
  // Ravix's own file as it stands at the name (the rename changed its change time); a file
  // another program saved over it right after the rename is not taken for Ravix's own, so the
  // next look finds it and merges it.
  put.identity = identityAtName(file);
  if (!sameFile(put.identity, identityOf(own))) put.identity = identityOf(own);
  return put;
}

}  // namespace ravix
