// The settings store: the settings files' working copies, and the one route between them and the
// files at their names.
#include "SettingsWorkingCopies.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QRecursiveMutex>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "PathInTheWay.h"
#include "SettingsCommit.h"
#include "SettingsInTheWay.h"
#include "SettingsKeyMerge.h"
#include "SettingsLeftovers.h"
#include "platform/DataFolders.h"
#include "platform/FileContents.h"

namespace ravix {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A settings file is a few kilobytes; anything larger is not taken as one.
constexpr std::size_t kMaxSettingsFileBytes = 16 << 20;
// The longest a copy waits for QSettings to end a save of the same working copy.
constexpr int kSaveWaitMs = 1000;
// Another program's file is taken once it looks whole and has not changed for this long (a
// writer that pauses between parts of its file is not taken at the pause)...
constexpr auto kSettledAfter = 1s;
// ...or, when it does not look whole (cut, or emptied), once it has not changed for this long.
constexpr auto kSettledUnwholeAfter = 3s;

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

std::int64_t nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileIdentity identityOf(const struct stat& info) {
  return {true,
          S_ISREG(info.st_mode),
          info.st_dev,
          info.st_ino,
          info.st_size,
          nanoseconds(info.st_mtim),
          nanoseconds(info.st_ctim)};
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
  bool changedWhileRead = false;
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
  // A second look: a file written while it was read is not what was read.
  struct stat after {};
  read.changedWhileRead = ::fstat(fd, &after) != 0 || identityOf(after) != read.identity ||
                          read.bytes.size() != read.identity.size;
  ::close(fd);
  read.ok = read.error.isEmpty();
  return read;
}

// A name beside `file` that nothing of ours uses: the new file is made there (exclusively) and
// renamed over `file`.
std::string newFileBeside(const QByteArray& file) {
  return file.toStdString() + kNewSettingsFileInfix +
         QString::number(QRandomGenerator::global()->generate64(), 36).toStdString();
}

struct WorkingCopy {
  QString file;     // the settings file at its name
  QString working;  // its working copy
  QByteArray fileName;
  QByteArray workingName;
  FileIdentity atName;       // the file at its name when the store last read or wrote it
  QByteArray atNameBytes;    // its contents then: what Ravix's changes are laid over
  FileIdentity workingCopy;  // the working copy when the store last put it there or took it
  QByteArray given;          // its contents then: what Ravix's changes are counted from
  // The working copy went from under QSettings (removed or moved away) since: QSettings may have
  // read it as empty, so what it saves next holds Ravix's changes but not every other key.
  bool lost = false;
  // Another program's file that has not settled yet, and since when it has stood so.
  FileIdentity unsettled;
  Clock::time_point unsettledSince;
  bool waiting = false;  // a save waits for that file to settle before it is written
  QString lastFailure;   // the last write failure reported, until a write works
};

QRecursiveMutex copiesMutex;              // recursive: what a sync logs or announces may sync again
QString copiesFolder;                     // guarded by copiesMutex; empty without working copies
std::vector<WorkingCopy> workingCopies;   // guarded by copiesMutex
int openChanges = 0;                      // guarded by copiesMutex: SettingsChange scopes open
int lossWatch = -1;                       // inotify on the working copies' folders (-1: none)
std::map<int, QString> lossWatchFolders;  // guarded by copiesMutex: by watch descriptor

QString workingPathOf(const QString& path) {
  return copiesFolder + QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Watches the folder of `copy`'s working copy for its removal, or the copy's.
void watchForLoss(const WorkingCopy& copy) {
  if (lossWatch < 0) return;
  const QString folder = QFileInfo(copy.working).absolutePath();
  const int wd = ::inotify_add_watch(lossWatch, QFile::encodeName(folder).constData(),
                                     IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF);
  if (wd >= 0) lossWatchFolders[wd] = folder;
}

// Marks the working copies that went from under QSettings since the last look.
void noteLosses() {
  if (lossWatch < 0) return;
  alignas(inotify_event) std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t got = ::read(lossWatch, buffer.data(), buffer.size());
    if (got <= 0) return;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      const auto folder = lossWatchFolders.find(event->wd);
      const bool everything = (event->mask & IN_Q_OVERFLOW) != 0;
      const bool folderGone = (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0;
      const QString name = event->len > 0 ? QFile::decodeName(event->name) : QString();
      for (WorkingCopy& copy : workingCopies) {
        const QFileInfo working(copy.working);
        const bool inFolder =
            folder != lossWatchFolders.end() && working.absolutePath() == folder->second;
        if (everything || (inFolder && (folderGone || working.fileName() == name))) {
          copy.lost = true;
        }
      }
      if (folderGone && folder != lossWatchFolders.end()) lossWatchFolders.erase(folder);
    }
  }
}

// Puts `bytes` in the working copy of `copy`, which QSettings then reads; false when it cannot.
bool putInWorkingCopy(WorkingCopy& copy, const QByteArray& bytes) {
  noteLosses();
  QDir().mkpath(QFileInfo(copy.working).absolutePath());
  // Held as QSettings holds it while it saves the working copy: a save is never overwritten.
  QLockFile saving(copy.working + QStringLiteral(".lock"));
  if (!saving.tryLock(kSaveWaitMs)) return false;
  if (!platform::replaceFileContents(copy.workingName.toStdString(),
                                     newFileBeside(copy.workingName),
                                     std::string_view(bytes.constData(), bytes.size()), 0600)) {
    qCritical().noquote() << QStringLiteral("  The settings file %1 could not be copied in: %2")
                                 .arg(copy.file, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  if (copy.lost) watchForLoss(copy);
  noteLosses();
  copy.workingCopy = identityAt(copy.workingName);
  copy.given = bytes;
  copy.lost = !copy.workingCopy.exists;
  return true;
}

// What the store finds at a file's name before it takes it or writes over it.
enum class AtName { AsLastSeen, Changed, Unsettled, Unreadable };

// Looks at the file at `copy`'s name: the one the store last read or wrote (or missing: a file
// that went is written again, never taken as a file without keys), another program's file that
// has settled (in `theirs`), or one still being written, which is waited for.
AtName lookAtName(WorkingCopy& copy, QByteArray* theirs) {
  const FileRead read = readAtName(copy.fileName);
  if (!read.ok) {
    return identityAt(copy.fileName).exists ? AtName::Unreadable : AtName::AsLastSeen;
  }
  if (read.identity == copy.atName) return AtName::AsLastSeen;
  if (!read.changedWhileRead && read.bytes == copy.atNameBytes) {
    copy.atName = read.identity;
    return AtName::AsLastSeen;
  }
  const Clock::time_point now = Clock::now();
  if (read.changedWhileRead || read.identity != copy.unsettled) {
    copy.unsettled = read.changedWhileRead ? FileIdentity{} : read.identity;
    copy.unsettledSince = now;
  }
  const auto unchangedFor = now - copy.unsettledSince;
  timespec wallClock{};
  ::clock_gettime(CLOCK_REALTIME, &wallClock);
  const auto writtenAgo =
      std::chrono::nanoseconds(nanoseconds(wallClock) - read.identity.modifiedNs);
  const bool settled = !read.changedWhileRead &&
                       (iniTextLooksWhole(read.bytes)
                            ? (writtenAgo >= kSettledAfter || unchangedFor >= kSettledAfter)
                            : unchangedFor >= kSettledUnwholeAfter);
  if (!settled) return AtName::Unsettled;
  *theirs = read.bytes;
  copy.atName = read.identity;
  copy.unsettled = {};
  return AtName::Changed;
}

QString writeFailureText(int error) {
  return error == ENOSPC ? QStringLiteral("the disk is full")
                         : QStringLiteral("the file or its folder cannot be written (%1)")
                               .arg(QString::fromLocal8Bit(std::strerror(error)));
}

QString valueText(const std::optional<QByteArray>& value) {
  return value ? QString::fromUtf8(*value) : QStringLiteral("(removed)");
}

// Writes `bytes` to the file at `copy`'s name, whole; false, with `reason`, when it cannot.
bool writeAtName(WorkingCopy& copy, const QByteArray& bytes, QString* reason) {
  QDir().mkpath(QFileInfo(copy.file).absolutePath());
  // A new settings file is readable by others, as Qt made them: the organisation-wide file is read
  // by every user of the machine. A file already there keeps its own access bits.
  if (!platform::replaceFileContents(copy.fileName.toStdString(), newFileBeside(copy.fileName),
                                     std::string_view(bytes.constData(), bytes.size()), 0644)) {
    *reason = writeFailureText(errno);
    return false;
  }
  copy.atName = identityAt(copy.fileName);
  copy.atNameBytes = bytes;
  return true;
}

// Writes what QSettings saved in the working copy to the file at its name, in one write: the
// keys Ravix changed since the store last gave the working copy, laid over the file at the name
// when another program changed it meanwhile. False, with `reason`, when it cannot be written; true
// also when the write waits for another program's file to settle (the next sync writes it).
bool writeOut(WorkingCopy& copy, QString* reason) {
  noteLosses();
  const FileRead ours = readAtName(copy.workingName);
  if (!ours.ok) {
    // Nothing saved there (or it went): QSettings gets the settings back to read.
    if (copy.lost && !copy.given.isEmpty()) putInWorkingCopy(copy, copy.given);
    copy.workingCopy = identityAt(copy.workingName);
    return true;
  }
  QByteArray theirs;
  const AtName atName = lookAtName(copy, &theirs);
  if (atName == AtName::Unsettled) {
    if (!copy.waiting) {
      qWarning().noquote() << QStringLiteral(
                                  "  The settings file %1 is being written by another program: "
                                  "Ravix's settings are written once it has finished")
                                  .arg(copy.file);
    }
    copy.waiting = true;
    return true;
  }
  copy.waiting = false;
  if (atName == AtName::Unreadable) {
    *reason = QStringLiteral("it cannot be read");
    return false;
  }
  QByteArray result = ours.bytes;
  if (atName == AtName::Changed || copy.lost) {
    const IniChanges changes =
        iniChangesBetween(iniKeysOf(copy.given), iniKeysOf(ours.bytes), !copy.lost);
    const QByteArray common = copy.atNameBytes;
    const IniMerge merge =
        mergeIniChanges(common, atName == AtName::Changed ? theirs : common, changes);
    if (atName == AtName::Changed) {
      qWarning().noquote() << QStringLiteral(
                                  "  The settings file %1 was changed by another program: its "
                                  "changes are kept, with the %2 settings Ravix changed meanwhile")
                                  .arg(copy.file)
                                  .arg(changes.size());
    }
    for (const IniConflict& conflict : merge.conflicts) {
      qCritical().noquote()
          << QStringLiteral(
                 "  The setting %1 in %2 was changed by another program to \"%3\" and "
                 "by Ravix to \"%4\": Ravix's is kept")
                 .arg(iniKeyName(conflict.key), copy.file, valueText(conflict.theirs),
                      valueText(conflict.ours));
    }
    result = merge.text;
  }
  if (!writeAtName(copy, result, reason)) return false;
  if (result != ours.bytes || copy.lost) {
    putInWorkingCopy(copy, result);
  } else {
    copy.workingCopy = ours.identity;
    copy.given = ours.bytes;
  }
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
  found.settingsKept = identityAt(copy.workingName).exists || !copy.given.isEmpty();
  moveSettingsPathAside(found);
  return true;
}

// Takes another program's change of the file at its name into the working copy.
void copyIn(WorkingCopy& copy) {
  QByteArray theirs;
  if (lookAtName(copy, &theirs) != AtName::Changed) return;
  copy.atNameBytes = theirs;
  putInWorkingCopy(copy, theirs);
}

bool bringTogether(WorkingCopy& copy) {
  noteLosses();
  const bool cleared = clearName(copy);
  const bool saved = identityAt(copy.workingName) != copy.workingCopy;
  if (saved || copy.lost || cleared) {
    // A change of several keys is written whole when it ends.
    if (openChanges > 0) return true;
    return writeOutReporting(copy);
  }
  if (identityAt(copy.fileName) != copy.atName) copyIn(copy);
  return true;
}

WorkingCopy* copyOfWorkingPath(const QString& working) {
  for (WorkingCopy& copy : workingCopies) {
    if (copy.working == working) return &copy;
  }
  return nullptr;
}

// Starts following `file`: its working copy made from the file at its name.
WorkingCopy startFollowing(const QString& file) {
  WorkingCopy copy;
  copy.file = file;
  copy.working = workingPathOf(file);
  copy.fileName = QFile::encodeName(file);
  copy.workingName = QFile::encodeName(copy.working);
  // A working copy left from an earlier use of the file is out of date.
  ::unlink(copy.workingName.constData());
  noteLosses();
  const FileRead read = readAtName(copy.fileName);
  if (read.ok) {
    copy.atName = read.identity;
    copy.atNameBytes = read.bytes;
    putInWorkingCopy(copy, read.bytes);
  }
  watchForLoss(copy);
  return copy;
}

bool savesWaiting() {
  for (const WorkingCopy& copy : workingCopies) {
    if (copy.waiting) return true;
  }
  return false;
}

}  // namespace

SettingsWorkingCopies::SettingsWorkingCopies() {
  const QMutexLocker lock(&copiesMutex);
  removeSettingsLeftovers();
  const std::filesystem::path runtime = platform::runtimeRoot();
  if (runtime.empty()) {  // never in the current folder
    qCritical() << "  No run-time folder for the settings' working copies: settings files are "
                   "opened at their names";
    return;
  }
  const std::string pattern =
      (runtime / (std::string(kWorkingCopiesPrefix) + std::to_string(::getpid()) + "-XXXXXX"))
          .string();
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
  lossWatch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}

SettingsWorkingCopies::~SettingsWorkingCopies() {
  const QMutexLocker lock(&copiesMutex);
  if (copiesFolder.isEmpty()) return;
  // A save that waits for another program's file is written before the program ends, once that
  // file settles (within a bound: a file still written after it is left to that program).
  const Clock::time_point end = Clock::now() + kSettledUnwholeAfter + 1s;
  syncSettingsWorkingCopies();
  while (savesWaiting() && Clock::now() < end) {
    std::this_thread::sleep_for(100ms);
    syncSettingsWorkingCopies();
  }
  workingCopies.clear();
  if (lossWatch >= 0) ::close(lossWatch);
  lossWatch = -1;
  lossWatchFolders.clear();
  QDir(copiesFolder).removeRecursively();
  copiesFolder.clear();
}

bool settingsWorkingCopiesInUse() {
  const QMutexLocker lock(&copiesMutex);
  return !copiesFolder.isEmpty();
}

int settingsWorkingCopiesLossFd() {
  const QMutexLocker lock(&copiesMutex);
  return lossWatch;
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
    if (copyOfWorkingPath(workingPathOf(file))) continue;
    workingCopies.push_back(startFollowing(file));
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
  noteLosses();  // also with no copies followed, so the loss descriptor never stays readable
  bool allWritten = true;
  for (WorkingCopy& copy : workingCopies) allWritten = bringTogether(copy) && allWritten;
  return allWritten;
}

bool saveSettingsWorkingCopy(const QString& file, QString* reason) {
  const QMutexLocker lock(&copiesMutex);
  WorkingCopy* copy = copyOfWorkingPath(file);
  if (!copy) return true;
  // A change of several keys is written whole when it ends.
  if (openChanges > 0) return true;
  clearName(*copy);
  noteLosses();
  if (identityAt(copy->workingName) == copy->workingCopy && !copy->lost &&
      identityAt(copy->fileName).exists) {
    return true;
  }
  if (writeOut(*copy, reason)) {
    copy->lastFailure.clear();
    return true;
  }
  copy->lastFailure = *reason;
  return false;
}

bool takeSettingsFileWrittenByRavix(const QString& file) {
  const QMutexLocker lock(&copiesMutex);
  for (WorkingCopy& copy : workingCopies) {
    if (copy.file != file) continue;
    const FileRead read = readAtName(copy.fileName);
    if (!read.ok || read.changedWhileRead) return false;
    copy.atName = read.identity;
    copy.atNameBytes = read.bytes;
    copy.unsettled = {};
    return putInWorkingCopy(copy, read.bytes);
  }
  return true;
}

SettingsChange::SettingsChange() {
  const QMutexLocker lock(&copiesMutex);
  ++openChanges;
}

SettingsChange::~SettingsChange() {
  const QMutexLocker lock(&copiesMutex);
  if (--openChanges == 0) syncSettingsWorkingCopies();
}

}  // namespace ravix
