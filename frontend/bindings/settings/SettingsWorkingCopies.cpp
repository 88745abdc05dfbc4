// The settings files' working copies, and the one route between them and the files at their names.
#include "SettingsWorkingCopies.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QRecursiveMutex>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "PathInTheWay.h"
#include "SettingsCommit.h"
#include "SettingsInTheWay.h"
#include "platform/DataFolders.h"
#include "platform/FileContents.h"

namespace ravix {
namespace {

// A settings file is a few kilobytes; anything larger is not taken as one.
constexpr std::size_t kMaxSettingsFileBytes = 16 << 20;
// The longest a copy waits for QSettings to end a save of the same working copy.
constexpr int kSaveWaitMs = 1000;

// What stood at a path when it was last looked at: enough to tell that it changed.
struct FileIdentity {
  bool exists = false;
  bool regular = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity identityOf(const struct stat& info) {
  const auto ns = [](const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
  };
  return {true,         S_ISREG(info.st_mode), info.st_dev,     info.st_ino,
          info.st_size, ns(info.st_mtim),      ns(info.st_ctim)};
}

// What stands at `path` itself (a link is not followed).
FileIdentity identityAt(const QByteArray& path) {
  struct stat info {};
  return ::lstat(path.constData(), &info) == 0 ? identityOf(info) : FileIdentity{};
}

struct FileRead {
  bool ok = false;
  QByteArray bytes;
  FileIdentity identity;  // of what was read
  QString error;
};

// The regular file at `path`, read without following a link at the name or waiting on a FIFO.
FileRead readAtName(const QByteArray& path) {
  FileRead read;
  const int fd =
      ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    read.error = QString::fromLocal8Bit(std::strerror(errno));
    return read;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::size_t>(info.st_size) > kMaxSettingsFileBytes) {
    read.error = QStringLiteral("it is not a settings file");
    ::close(fd);
    return read;
  }
  read.identity = identityOf(info);
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) read.error = QString::fromLocal8Bit(std::strerror(errno));
    if (got <= 0) break;
    read.bytes.append(buffer, static_cast<qsizetype>(got));
    if (static_cast<std::size_t>(read.bytes.size()) > kMaxSettingsFileBytes) {
      read.error = QStringLiteral("it is not a settings file");
      break;
    }
  }
  ::close(fd);
  read.ok = read.error.isEmpty();
  return read;
}

// A name beside `file` that nothing of ours uses: the new file is made there (exclusively) and
// renamed over `file`.
std::string newFileBeside(const QByteArray& file) {
  return file.toStdString() + ".new-" +
         QString::number(QRandomGenerator::global()->generate64(), 36).toStdString();
}

struct WorkingCopy {
  QString file;     // the settings file at its name
  QString working;  // its working copy
  QByteArray fileName;
  QByteArray workingName;
  FileIdentity atName;       // the file at its name when the two were last alike
  FileIdentity workingCopy;  // the working copy then
  QString lastFailure;       // the last write failure reported, until a write works
};

QRecursiveMutex copiesMutex;             // recursive: what a sync logs or announces may sync again
QString copiesFolder;                    // guarded by copiesMutex; empty without working copies
std::vector<WorkingCopy> workingCopies;  // guarded by copiesMutex

QString workingPathOf(const QString& path) {
  return copiesFolder + QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Copies the file at its name into the working copy (or removes the working copy when the file
// is gone). False when it cannot be read or copied, or QSettings saved the working copy meanwhile
// (that save is then written out first).
bool copyIn(WorkingCopy& copy) {
  QDir().mkpath(QFileInfo(copy.working).absolutePath());
  // Held as QSettings holds it while it saves the working copy: a save is never overwritten.
  QLockFile saving(copy.working + QStringLiteral(".lock"));
  if (!saving.tryLock(kSaveWaitMs)) return false;
  if (identityAt(copy.workingName) != copy.workingCopy) return false;
  const FileRead read = readAtName(copy.fileName);
  if (!read.ok) {
    if (identityAt(copy.fileName).exists) return false;
    ::unlink(copy.workingName.constData());
    copy.atName = {};
    copy.workingCopy = {};
    return true;
  }
  if (!platform::replaceFileContents(
          copy.workingName.toStdString(), newFileBeside(copy.workingName),
          std::string_view(read.bytes.constData(), read.bytes.size()), 0600)) {
    qCritical().noquote() << QStringLiteral("  The settings file %1 could not be copied in: %2")
                                 .arg(copy.file, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  copy.atName = read.identity;
  copy.workingCopy = identityAt(copy.workingName);
  return true;
}

QString writeFailureText(int error) {
  return error == ENOSPC ? QStringLiteral("the disk is full")
                         : QStringLiteral("the file or its folder cannot be written (%1)")
                               .arg(QString::fromLocal8Bit(std::strerror(error)));
}

// Writes the working copy to its name. False, with `reason`, when it cannot.
bool writeOut(WorkingCopy& copy, QString* reason) {
  const FileRead read = readAtName(copy.workingName);
  if (!read.ok) {
    // QSettings has not made it (nothing was ever saved there): nothing to write.
    copy.workingCopy = identityAt(copy.workingName);
    return true;
  }
  QDir().mkpath(QFileInfo(copy.file).absolutePath());
  // A new settings file is readable by others, as Qt made them: the organisation-wide file is read
  // by every user of the machine. A file already there keeps its own access bits.
  if (!platform::replaceFileContents(copy.fileName.toStdString(), newFileBeside(copy.fileName),
                                     std::string_view(read.bytes.constData(), read.bytes.size()),
                                     0644)) {
    *reason = writeFailureText(errno);
    return false;
  }
  copy.workingCopy = read.identity;
  copy.atName = identityAt(copy.fileName);
  return true;
}

bool writeOutReporting(WorkingCopy& copy) {
  QString reason;
  if (writeOut(copy, &reason)) {
    copy.lastFailure.clear();
    return true;
  }
  if (reason != copy.lastFailure) reportFailedSettingsWrite(copy.file, reason);
  copy.lastFailure = reason;
  return false;
}

// Moves aside what is at the name and is not a regular file; true when something was there.
bool clearName(const WorkingCopy& copy) {
  const QString what = notARegularFileText(copy.file);
  if (what.isEmpty()) return false;
  SettingsPathInTheWay found{copy.file, copy.file, what, QString(), QString(), QString()};
  found.settingsKept = identityAt(copy.workingName).exists;
  moveSettingsPathAside(found);
  return true;
}

bool bringTogether(WorkingCopy& copy) {
  const bool cleared = clearName(copy);
  const bool saved = identityAt(copy.workingName) != copy.workingCopy;
  const bool changedAtName = identityAt(copy.fileName) != copy.atName;
  if (saved || (cleared && copy.workingCopy.exists)) {
    if (changedAtName && !cleared) {
      qCritical().noquote() << QStringLiteral(
                                   "  The settings file %1 was changed by another program while "
                                   "Ravix saved settings of its own: Ravix's are kept")
                                   .arg(copy.file);
    }
    return writeOutReporting(copy);
  }
  if (changedAtName) copyIn(copy);
  return true;
}

WorkingCopy* copyOfWorkingPath(const QString& working) {
  for (WorkingCopy& copy : workingCopies) {
    if (copy.working == working) return &copy;
  }
  return nullptr;
}

}  // namespace

SettingsWorkingCopies::SettingsWorkingCopies() {
  const QMutexLocker lock(&copiesMutex);
  const std::filesystem::path runtime = platform::runtimeRoot();
  if (runtime.empty()) {  // never in the current folder
    qCritical() << "  No run-time folder for the settings' working copies: settings files are "
                   "opened at their names";
    return;
  }
  std::error_code error;
  std::filesystem::create_directories(runtime, error);
  const std::string pattern = (runtime / "ravix-settings-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) {
    qCritical().noquote() << QStringLiteral(
                                 "  No private folder for the settings' working copies could be "
                                 "made in %1 (%2): settings files are opened at their names")
                                 .arg(QString::fromStdString(runtime.string()),
                                      QString::fromLocal8Bit(std::strerror(errno)));
    return;
  }
  copiesFolder = QFile::decodeName(name.data());
}

SettingsWorkingCopies::~SettingsWorkingCopies() {
  const QMutexLocker lock(&copiesMutex);
  if (copiesFolder.isEmpty()) return;
  syncSettingsWorkingCopies();
  workingCopies.clear();
  QDir(copiesFolder).removeRecursively();
  copiesFolder.clear();
}

bool settingsWorkingCopiesInUse() {
  const QMutexLocker lock(&copiesMutex);
  return !copiesFolder.isEmpty();
}

QString settingsOpeningFolder(const QString& path) {
  const QMutexLocker lock(&copiesMutex);
  return copiesFolder.isEmpty() ? path : workingPathOf(path);
}

void useSettingsFiles(const QStringList& files) {
  const QMutexLocker lock(&copiesMutex);
  if (copiesFolder.isEmpty()) return;
  std::vector<WorkingCopy> kept;
  for (WorkingCopy& copy : workingCopies) {
    if (files.contains(copy.file)) {
      kept.push_back(std::move(copy));
    } else {
      bringTogether(copy);
    }
  }
  workingCopies = std::move(kept);
  for (const QString& file : files) {
    const QString working = workingPathOf(file);
    if (copyOfWorkingPath(working)) continue;
    WorkingCopy copy{file, working,  QFile::encodeName(file), QFile::encodeName(working), {},
                     {},   QString()};
    // A working copy left from an earlier use of the file is out of date.
    ::unlink(copy.workingName.constData());
    copyIn(copy);
    workingCopies.push_back(std::move(copy));
  }
}

QString settingsFileToOpen(const QString& file) {
  const QMutexLocker lock(&copiesMutex);
  for (const WorkingCopy& copy : workingCopies) {
    if (copy.file == file) return copy.working;
  }
  return file;
}

QString settingsFileAtItsName(const QString& file) {
  const QMutexLocker lock(&copiesMutex);
  const WorkingCopy* copy = copyOfWorkingPath(file);
  return copy ? copy->file : file;
}

bool syncSettingsWorkingCopies() {
  const QMutexLocker lock(&copiesMutex);
  bool allWritten = true;
  for (WorkingCopy& copy : workingCopies) allWritten = bringTogether(copy) && allWritten;
  return allWritten;
}

bool saveSettingsWorkingCopy(const QString& file, QString* reason) {
  const QMutexLocker lock(&copiesMutex);
  WorkingCopy* copy = copyOfWorkingPath(file);
  if (!copy) return true;
  clearName(*copy);
  if (identityAt(copy->workingName) == copy->workingCopy && identityAt(copy->fileName).exists) {
    return true;
  }
  if (writeOut(*copy, reason)) {
    copy->lastFailure.clear();
    return true;
  }
  copy->lastFailure = *reason;
  return false;
}

}  // namespace ravix
