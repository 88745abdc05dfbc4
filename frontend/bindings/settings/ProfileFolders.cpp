// The profile folders as files.
#include "ProfileFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ProfileName.h"
#include "ProgramSettings.h"
#include "platform/DataFolders.h"
#include "platform/UsersOwnPaths.h"

namespace ravix {
namespace {

// An open file descriptor, closed when it goes.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

struct Entry {
  std::string name;
  bool folder = false;
};

QString reasonOf(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString joined(const QString& folder, const std::string& name) {
  return folder + QLatin1Char('/') + QString::fromLocal8Bit(name.c_str());
}

FolderRemoval failure(const QString& path, int error) {
  return FolderRemoval{false, path, reasonOf(error)};
}

// The entries of the open folder `folderFd`, folders first; a link is never a folder here.
bool readEntries(int folderFd, std::vector<Entry>& entries, int& error) {
  const int listFd = ::dup(folderFd);
  if (listFd < 0) {
    error = errno;
    return false;
  }
  DIR* listing = ::fdopendir(listFd);
  if (!listing) {
    error = errno;
    ::close(listFd);
    return false;
  }
  errno = 0;
  while (const dirent* item = ::readdir(listing)) {
    const std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    bool folder = item->d_type == DT_DIR;
    if (item->d_type == DT_UNKNOWN) {
      struct stat status {};
      folder = ::fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
               S_ISDIR(status.st_mode);
    }
    entries.push_back({name, folder});
    errno = 0;
  }
  error = errno;
  ::closedir(listing);
  std::stable_partition(entries.begin(), entries.end(), [](const Entry& e) { return e.folder; });
  return error == 0;
}

// Removes the entry `name` of the open folder `parentFd`; `path` names it in the result.
FolderRemoval removeEntry(int parentFd, const std::string& name, const QString& path) {
  // O_NOFOLLOW with O_DIRECTORY opens a real folder only: a link (ELOOP) or anything else
  // (ENOTDIR) is removed as the entry it is.
  Fd folder(::openat(parentFd, name.c_str(),
                     O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!folder.valid()) {
    const int openError = errno;
    if (openError == ENOENT) return FolderRemoval{true, {}, {}};
    if (openError != ELOOP && openError != ENOTDIR) return failure(path, openError);
    if (::unlinkat(parentFd, name.c_str(), 0) != 0 && errno != ENOENT) return failure(path, errno);
    return FolderRemoval{true, {}, {}};
  }
  std::vector<Entry> entries;
  if (int error = 0; !readEntries(folder.get(), entries, error)) return failure(path, error);
  for (const Entry& entry : entries) {
    FolderRemoval inner = removeEntry(folder.get(), entry.name, joined(path, entry.name));
    if (!inner.removed) return inner;
  }
  if (::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
    return failure(path, errno);
  }
  return FolderRemoval{true, {}, {}};
}

// The links already told of, so that a profile folder looked up again and again is told of once.
QMutex toldLinksMutex;
QSet<QString> toldLinks;  // guarded by toldLinksMutex

}  // namespace

QString ownProfileFolder(const QString& name) {
  const std::filesystem::path folder =
      platform::configRoot() / kOrganisationName / kApplicationName / "profiles";
  return QFile::decodeName(folder.c_str()) + QLatin1Char('/') + name;
}

QString reachableProfileFolder(const QString& profiles, const QString& name) {
  const QString shared = profiles + QLatin1Char('/') + name;
  const QString settingsFile = shared + QLatin1Char('/') + QLatin1String(kOrganisationName) +
                               QLatin1Char('/') + QLatin1String(kApplicationName) +
                               QStringLiteral(".ini");
  const std::optional<platform::PathDescription> link =
      platform::linkOfAnotherUserOnTheWay(QFile::encodeName(settingsFile).toStdString());
  if (!link) return shared;
  const QString own = ownProfileFolder(name);
  const QString text = QString::fromStdString(link->text);
  {
    const QMutexLocker lock(&toldLinksMutex);
    if (toldLinks.contains(text)) return own;
    toldLinks.insert(text);
  }
  qCritical().noquote() << QStringLiteral(
                               "The profile folder %1 is not used: %2, which another user could "
                               "have put there to lead the profile's settings elsewhere. The "
                               "profile's files are kept in %3 instead; remove the link (or ask "
                               "the administrator to) to use the profile folder again.")
                               .arg(shared, text, own);
  return own;
}

QString nextFreeProfileName(const QStringList& existing, const QString& base) {
  QString candidate = base;
  for (int n = 2; existing.contains(candidate); ++n) {
    candidate = base + QLatin1Char(' ') + QString::number(n);
  }
  return candidate;
}

std::optional<QString> profileFolderFor(const QString& name) {
  if (!isAcceptableProfileName(name)) return std::nullopt;
  return profileFolder(name);
}

FolderRemoval removeFolderTree(const QString& path) {
  const QFileInfo info(path);
  const QString name = info.fileName();
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
    return FolderRemoval{false, path, QStringLiteral("not the name of a folder entry")};
  }
  // The folders above the entry are opened as they are named (links there are the person's own
  // choice of where the profiles live); the entry and everything below it never follow a link.
  const QByteArray parent = QFile::encodeName(info.absolutePath());
  Fd parentFd(::open(parent.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!parentFd.valid()) {
    if (errno == ENOENT) return FolderRemoval{true, {}, {}};
    return failure(info.absolutePath(), errno);
  }
  const QByteArray entry = QFile::encodeName(name);
  struct stat status {};
  if (::fstatat(parentFd.get(), entry.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return FolderRemoval{true, {}, {}};
    return failure(path, errno);
  }
  // A file where the folder would be is no profile folder: there is no folder to remove.
  if (!S_ISDIR(status.st_mode) && !S_ISLNK(status.st_mode)) return FolderRemoval{true, {}, {}};
  return removeEntry(parentFd.get(), entry.toStdString(), path);
}

}  // namespace ravix
