// The settings store: the settings in memory, and the thread that follows and writes their files.
#include "SettingsStore.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "LegacyIniText.h"
#include "PathInTheWay.h"
#include "SettingsCommit.h"
#include "SettingsFileAtName.h"
#include "SettingsInTheWay.h"
#include "UnreadableSettings.h"
#include "platform/PathDescription.h"

namespace ravix {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Where the system cannot tell whether a program has the file open for writing, a file counts as
// settled once it looks whole and has not changed for this long...
constexpr auto kSettledAfter = 1s;
// ...or, when it does not look whole (cut, or emptied), for this long.
constexpr auto kSettledUnwholeAfter = 3s;
// A file another program keeps open for writing longer than this is taken as it stands.
constexpr auto kLongestUnsettled = 30s;
// How often a file being written is looked at again, and a failed write tried again.
constexpr auto kUnsettledLookEvery = 100ms;
constexpr auto kRetryEvery = 1s;

// A change of Ravix's to one key since the file was last read or written.
struct KeyChange {
  quint64 serial = 0;
  // A default filled in for a key the file lacked: it gives way to a value another program's file
  // holds for the key.
  bool onlyIfMissing = false;
  // The key's value in the file as last read or written (nullopt: the file lacked it): what
  // both Ravix and another program changed tells a conflict.
  std::optional<QVariant> before;
};

struct FollowedFile {
  QString path;
  SettingsStore::Use use = SettingsStore::Use::Profile;
  IniSettings held;  // what Ravix reads: the file with Ravix's changes
  // The thread's own copy of `held`, never shared with it, brought up to date key by key before a
  // write: a change on the GUI thread never copies a large profile whole, and the text of a
  // write is made from it outside the mutex. Guarded by the store's file work, not its mutex.
  IniSettings mirror;
  bool mirrorWhole = false;  // `mirror` must be copied from `held` whole first
  // The text of a read on the caller's thread, from which the thread makes `mirror` (which then
  // differs from `held` only in keys of `changed`, which the next write lays over it).
  std::optional<QByteArray> mirrorText;
  IniTextCache textCache;    // the text of `mirror` as last written; guarded by the file work
  std::optional<QByteArray> text;  // the text to write as it stands, when Ravix was given one
  QByteArray unreadable;  // a text read with lines that are not settings, to be kept aside
  bool rewrite = false;   // the whole file is to be written again, changed or not
  bool read = false;      // the file at the name was read (or found missing) since followed
  bool firstReading = false;  // follow() is reading it: the thread leaves it alone meanwhile
  std::map<QString, KeyChange> changed;
  FileIdentity atName;  // the file as last read or written (exists false: none there)
  bool wellFormed = true;
  bool othersFile = false;  // another user's organisation-wide file: read, never written
  bool refused = false;     // what stands at the name cannot be read or replaced (told once)
  // Another program's file being written, and since when it has stood so.
  bool unsettled = false;
  FileIdentity unsettledIdentity;
  Clock::time_point unsettledSince;
  bool waitTold = false;
  // A write that failed: why (told once), and when it is tried again.
  QString failure;
  Clock::time_point retryAt;
};

QString valueText(const std::optional<QVariant>& value) {
  return value ? QString::fromUtf8(iniValueText(*value)) : QStringLiteral("(removed)");
}

std::optional<QVariant> lookUp(const IniSettings& settings, const QString& key) {
  const auto it = settings.constFind(key);
  if (it == settings.constEnd()) return std::nullopt;
  return *it;
}

bool sameValue(const std::optional<QVariant>& a, const std::optional<QVariant>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || iniValueText(*a) == iniValueText(*b);
}

std::int64_t wallClockNs() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

struct SettingsStore::State {
  // Held by whoever reads or writes the files (the store's thread, a first read, the caller
  // once the thread has stopped): one at a time. Never taken while `mutex` is held.
  std::mutex fileWork;
  // Guards the settings in memory and the files' state; held only for moments, never across a
  // read, a parse, a text made or a write.
  mutable std::mutex mutex;
  std::condition_variable settled;  // a write ended (for flush)
  std::map<QString, FollowedFile> files;
  int openChanges = 0;
  quint64 serial = 0;
  std::thread thread;
  int wake = -1;   // an eventfd that wakes the thread
  int watch = -1;  // inotify on the folders of the files
  bool stopping = false;

  void wakeThread() const {
    if (wake >= 0) {
      const std::uint64_t one = 1;
      [[maybe_unused]] const auto written = ::write(wake, &one, sizeof one);
    }
  }
};

namespace {

// Who makes the thread's own copy of the settings a read gives.
enum class MirrorCopy {
  // The reader, here, before `held` is shared with anyone: a copy made later from `held` would
  // leave a change on the GUI thread meanwhile to copy it whole.
  Now,
  // The store's thread, once woken, parsing the same text again: a read on the caller's thread (a
  // start) does not spend the caller's time on a second copy of a large profile.
  FromTheText,
};

// Takes `look` (a settled file at the name) into `file`, with Ravix's changes laid over it.
// Called with the store's file work held and its mutex not: the text is parsed and the settings
// merged outside the mutex, which is held only to lay over them the changes made meanwhile and
// swap them in, so a read of a setting never waits for a large file's parse.
void takeRead(SettingsStore::State& state, FollowedFile& file, const FileLook& look,
              bool logMerge, MirrorCopy mirrorCopy) {
  int converted = 0;
  IniRead read = readIniText(utf8IniBytes(look.bytes, &converted));
  if (converted > 0) {
    qWarning().noquote() << QStringLiteral(
                                "  The settings file %1 had %2 lines in the Windows code page: "
                                "they are read so and written again in UTF-8")
                                .arg(file.path)
                                .arg(converted);
  }
  if (!read.wellFormed) {
    qCritical().noquote() << QStringLiteral(
                                 "  The settings file %1 has lines that are not settings: the "
                                 "settings read from it are kept, the other lines are not")
                                 .arg(file.path);
  }
  // Ravix's changes since the file was last read or written, as they stand now.
  struct OwnChange {
    QString key;
    KeyChange change;
    std::optional<QVariant> value;
  };
  std::vector<OwnChange> own;
  quint64 serialSeen = 0;
  std::optional<QByteArray> textSeen;
  bool readBefore = false;
  {
    const std::lock_guard lock(state.mutex);
    readBefore = file.read;
    serialSeen = state.serial;
    textSeen = file.text;
    own.reserve(file.changed.size());
    for (const auto& [key, change] : file.changed) {
      own.push_back({key, change, lookUp(file.held, key)});
    }
  }
  // Never shared with the thread's copy: a change on the GUI thread never copies it whole.
  IniSettings held = std::move(read.settings);
  std::map<QString, std::optional<QVariant>> theirsOf;  // the file's values of Ravix's keys
  std::vector<QString> gaveWay;  // defaults filled in that the file now gives a value
  for (const OwnChange& ours : own) {
    const std::optional<QVariant> theirs = lookUp(held, ours.key);
    theirsOf.emplace(ours.key, theirs);
    if (ours.change.onlyIfMissing && theirs) {
      gaveWay.push_back(ours.key);
      continue;
    }
    if (logMerge && !sameValue(theirs, ours.change.before) && !sameValue(theirs, ours.value)) {
      qCritical().noquote() << QStringLiteral(
                                   "  The setting %1 in %2 was changed by another program to "
                                   "\"%3\" and by Ravix to \"%4\": Ravix's is kept")
                                   .arg(ours.key, file.path, valueText(theirs),
                                        valueText(ours.value));
    }
    if (ours.value) {
      held.insert(ours.key, *ours.value);
    } else {
      held.remove(ours.key);
    }
  }
  if (logMerge) {
    // A file first read here was being written when Ravix started: it is not a change.
    qWarning().noquote()
        << (readBefore ? QStringLiteral("  The settings file %1 was changed by another program: "
                                        "its changes are kept, with the %2 settings Ravix "
                                        "changed meanwhile")
                       : QStringLiteral("  The settings file %1 is written: Ravix has read it, "
                                        "with the %2 settings Ravix changed meanwhile"))
               .arg(file.path)
               .arg(own.size() - gaveWay.size());
  }
  IniSettings mirror;
  if (mirrorCopy == MirrorCopy::Now) {
    mirror = held;
    mirror.detach();
  }
  // A text Ravix was given stays to be written as it stands while it still holds the settings.
  const bool textHolds = textSeen && readIniText(utf8IniBytes(*textSeen)).settings == held;
  IniSettings replaced;  // freed once the mutex is left
  {
    const std::lock_guard lock(state.mutex);
    const bool changedMeanwhile = state.serial != serialSeen;
    // Every key not changed by Ravix before the parse has the file's value in `held` yet.
    for (auto& [key, change] : file.changed) {
      const auto theirs = theirsOf.find(key);
      change.before = theirs != theirsOf.end() ? theirs->second : lookUp(held, key);
    }
    if (changedMeanwhile) {
      for (const auto& [key, change] : file.changed) {
        if (change.serial <= serialSeen) continue;
        if (const std::optional<QVariant> value = lookUp(file.held, key)) {
          held.insert(key, *value);
        } else {
          held.remove(key);
        }
      }
    }
    for (const QString& key : gaveWay) {
      const auto it = file.changed.find(key);
      if (it != file.changed.end() && it->second.serial <= serialSeen) file.changed.erase(it);
    }
    file.read = true;
    replaced = std::exchange(file.held, std::move(held));
    // The thread's copy lacks only the changes made meanwhile, which the next write lays over
    // it; a text given meanwhile has its whole settings copied then.
    if (!changedMeanwhile) file.mirrorWhole = false;
    if (mirrorCopy == MirrorCopy::FromTheText) {
      file.mirrorText = look.bytes;
    } else {
      file.mirrorText.reset();
    }
    if (file.text == textSeen && !(textHolds && !changedMeanwhile)) file.text.reset();
    file.atName = look.identity;
    file.wellFormed = read.wellFormed;
    file.othersFile = look.othersFile;
    file.unsettled = false;
    file.waitTold = false;
    if (!read.wellFormed && !look.othersFile) file.unreadable = look.bytes;
    // A file that was not clean is written again with the settings read from it.
    if ((!read.wellFormed || converted > 0) && !file.othersFile) file.rewrite = true;
  }
  if (mirrorCopy == MirrorCopy::Now) {
    file.mirror = std::move(mirror);
    file.textCache.changedWhole();
  }
}

// Notes Ravix's change of `key` in `file` before `held` takes it: a key not changed since the
// file was last read or written has there the value the file holds.
void noteOwnChange(FollowedFile& file, const QString& key, quint64 serial,
                   bool onlyIfMissing = false) {
  const auto [it, added] = file.changed.try_emplace(key);
  if (added) it->second.before = lookUp(file.held, key);
  it->second.serial = serial;
  it->second.onlyIfMissing = onlyIfMissing;
}

// Whether a file read whole, where the system cannot tell who has it open, has settled.
bool settledByTime(FollowedFile& file, const FileLook& look) {
  const Clock::time_point now = Clock::now();
  if (!file.unsettled || file.unsettledIdentity != look.identity) {
    file.unsettled = true;
    file.unsettledIdentity = look.identity;
    file.unsettledSince = now;
  }
  const auto unchangedFor = now - file.unsettledSince;
  const auto writtenAgo = std::chrono::nanoseconds(wallClockNs() - look.identity.modifiedNs);
  return iniTextLooksWhole(look.bytes) ? (writtenAgo >= kSettledAfter || unchangedFor >= kSettledAfter)
                                       : unchangedFor >= kSettledUnwholeAfter;
}

// Tells the program that another program's file was taken (outside the store's locks: what
// hears of it reads settings).
void tellTaken(const QString& path) {
  emit SettingsWriteReports::instance().takenFromAnotherProgram(path);
}

void noteUnsettled(FollowedFile& file) {
  const Clock::time_point now = Clock::now();
  if (!file.unsettled) {
    file.unsettled = true;
    file.unsettledIdentity = {};
    file.unsettledSince = now;
  }
  if (!file.waitTold) {
    file.waitTold = true;
    qWarning().noquote() << QStringLiteral(
                                "  The settings file %1 is being written by another program: "
                                "Ravix takes it, and writes its own settings, once it is written")
                                .arg(file.path);
  }
}

}  // namespace

SettingsStore& SettingsStore::instance() {
  static SettingsStore store;
  return store;
}

SettingsStore::SettingsStore() : state_(std::make_unique<State>()) {}

SettingsStore::~SettingsStore() { close(); }

namespace {

FileOwners ownersFor(SettingsStore::Use use) {
  return use == SettingsStore::Use::Profile ? FileOwners::Own : FileOwners::AnyOne;
}

}  // namespace

namespace {

// Watches the folder of each file, or the nearest folder above it that exists.
void watchFolders(int watch, const std::vector<QString>& paths) {
  for (const QString& path : paths) {
    QString folder = QFileInfo(path).absolutePath();
    while (!QFileInfo::exists(folder) && folder.size() > 1) {
      folder = QFileInfo(folder).absolutePath();
    }
    ::inotify_add_watch(watch, QFile::encodeName(folder).constData(),
                        IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM |
                            IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF);
  }
}

void drain(int fd) {
  std::array<char, 4096> buffer{};
  while (::read(fd, buffer.data(), buffer.size()) > 0) {
  }
}

}  // namespace

// The thread's work on one file: take another program's settled change, move aside what is in the
// way, write Ravix's pending changes. Never holds the mutex while it reads or writes.
class SettingsStoreWork {
 public:
  explicit SettingsStoreWork(SettingsStore::State& state) : state_(state) {}

  // The store's thread: looks at the files whenever inotify, a change or a time says so.
  void run() {
    for (;;) {
      std::vector<QString> paths;
      {
        const std::lock_guard lock(state_.mutex);
        if (state_.stopping) return;
        for (const auto& [path, file] : state_.files) paths.push_back(path);
      }
      watchFolders(state_.watch, paths);
      const std::optional<Clock::time_point> next = pass();
      int timeoutMs = -1;
      if (next) {
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now());
        timeoutMs = static_cast<int>(std::max<std::int64_t>(0, wait.count()));
      }
      std::array<pollfd, 2> fds{{{state_.wake, POLLIN, 0}, {state_.watch, POLLIN, 0}}};
      ::poll(fds.data(), fds.size(), timeoutMs);
      drain(state_.wake);
      drain(state_.watch);
    }
  }

  // Looks at every file and writes what is pending; returns when the thread should look again
  // (nullopt: when inotify says so).
  std::optional<Clock::time_point> pass() {
    const std::lock_guard work(state_.fileWork);
    std::vector<QString> paths;
    {
      const std::lock_guard lock(state_.mutex);
      for (const auto& [path, file] : state_.files) paths.push_back(path);
    }
    std::optional<Clock::time_point> next;
    for (const QString& path : paths) {
      mirrorFromTextIfDue(path);
      const std::optional<Clock::time_point> again = look(path);
      if (again && (!next || *again < *next)) next = again;
    }
    state_.settled.notify_all();
    return next;
  }

  // Keeps aside the text of `path` read with lines that are not settings, if there is one.
  void keepUnreadableAside(const QString& path) {
    QByteArray bytes;
    {
      const std::lock_guard lock(state_.mutex);
      bytes = std::exchange(state_.files.at(path).unreadable, QByteArray());
    }
    if (!bytes.isEmpty()) keepUnreadableSettingsAside(path, bytes);
  }

  // Reads `path` now as when it is first followed, waiting up to `wait` for another program.
  void firstRead(const QString& path, std::chrono::milliseconds wait) {
    readFirst(path, wait);
    keepUnreadableAside(path);
    const std::lock_guard lock(state_.mutex);
    state_.files.at(path).firstReading = false;
  }

 private:
  void readFirst(const QString& path, std::chrono::milliseconds wait) {
    const Clock::time_point end = Clock::now() + wait;
    bool toldWaiting = false;
    for (;;) {
      SettingsStore::Use use;
      {
        const std::lock_guard lock(state_.mutex);
        use = state_.files.at(path).use;
      }
      const FileLook seen = lookAtFile(path, ownersFor(use));
      std::unique_lock lock(state_.mutex);
      FollowedFile& file = state_.files.at(path);
      const bool settled =
          seen.kind == FileLook::Kind::Read && (seen.writersKnown || settledByTime(file, seen));
      if (settled) {
        // The store's thread leaves a file being read first alone: no file work to wait for. It
        // makes its own copy of the settings once follow() wakes it.
        lock.unlock();
        takeRead(state_, file, seen, false, MirrorCopy::FromTheText);
        if (toldWaiting) {
          qWarning().noquote()
              << QStringLiteral("  The settings file %1 is written: Ravix has read it").arg(path);
        }
        return;
      }
      if (seen.kind != FileLook::Kind::Read && seen.kind != FileLook::Kind::Unsettled) {
        file.read = true;
        // Missing, refused or failed: the thread deals with it as with any later change.
        file.atName = seen.kind == FileLook::Kind::Missing ? FileIdentity{} : identityAtName(path);
        if (seen.kind != FileLook::Kind::Missing) file.atName.exists = false;
        return;
      }
      if (wait.count() <= 0) {
        // Not waited for here: a later follow waits, or the thread takes it once written.
        file.atName = {};
        return;
      }
      noteUnsettled(file);
      if (!toldWaiting) {
        toldWaiting = true;
        qWarning().noquote() << QStringLiteral(
                                    "  The settings file %1 is being written by another "
                                    "program: Ravix waits for it")
                                    .arg(path);
      }
      if (Clock::now() >= end) {
        qCritical().noquote() << QStringLiteral(
                                     "  The settings file %1 was still being written after %2 "
                                     "s: Ravix starts without it and takes it once it is written")
                                     .arg(path)
                                     .arg(std::chrono::duration<double>(wait).count());
        file.atName = {};
        return;
      }
      std::this_thread::sleep_for(20ms);  // a bounded wait for another program, at start only
    }
  }

  std::optional<Clock::time_point> look(const QString& path) {
    for (int round = 0; round < 8; ++round) {
      SettingsStore::Use use;
      FileIdentity known;
      bool pending;
      bool refused;
      const FileIdentity now = identityAtName(path);
      {
        const std::lock_guard lock(state_.mutex);
        const FollowedFile& file = state_.files.at(path);
        if (file.firstReading) return std::nullopt;
        use = file.use;
        known = file.atName;
        pending = (!file.changed.empty() || file.rewrite) && state_.openChanges == 0 &&
                  !file.othersFile;
        refused = file.refused;
        if (!file.failure.isEmpty() && Clock::now() < file.retryAt && !file.unsettled &&
            now == known) {
          return file.retryAt;
        }
      }
      if (now != known || refused) {
        const std::optional<std::optional<Clock::time_point>> taken = takeChange(path, use, now);
        keepUnreadableAside(path);
        if (taken) return *taken;
        continue;
      }
      if (!pending) return std::nullopt;
      switch (write(path, known)) {
        case FilePut::Kind::Written:
          return std::nullopt;
        case FilePut::Kind::Failed: {
          const std::lock_guard lock(state_.mutex);
          return state_.files.at(path).retryAt;
        }
        case FilePut::Kind::Changed:
          continue;  // another program's file landed: take it, then write again
      }
    }
    return Clock::now() + kUnsettledLookEvery;
  }

  // Another program changed what stands at the name: takes its file once settled, or moves aside
  // what is not a settings file. Returns when to look again (nullopt inside: on the next event), or
  // nullopt to go on at once (look again and write).
  std::optional<std::optional<Clock::time_point>> takeChange(const QString& path,
                                                             SettingsStore::Use use,
                                                             const FileIdentity& now) {
    const FileLook seen = lookAtFile(path, ownersFor(use));
    std::unique_lock lock(state_.mutex);
    FollowedFile& file = state_.files.at(path);
    switch (seen.kind) {
      case FileLook::Kind::Missing:
        // A file that went is not taken as one without settings: Ravix keeps its settings, and
        // its next change writes them whole.
        file.atName = {};
        file.refused = false;
        return std::nullopt;
      case FileLook::Kind::Unsettled:
        noteUnsettled(file);
        if (Clock::now() - file.unsettledSince < kLongestUnsettled) {
          return std::optional<Clock::time_point>(Clock::now() + kUnsettledLookEvery);
        }
        return std::optional<Clock::time_point>(Clock::now() + kRetryEvery);
      case FileLook::Kind::Read:
        if (!seen.writersKnown && !settledByTime(file, seen)) {
          return std::optional<Clock::time_point>(Clock::now() + kUnsettledLookEvery);
        }
        file.refused = false;
        if (seen.identity == file.atName) return std::nullopt;
        lock.unlock();
        takeRead(state_, file, seen, true, MirrorCopy::Now);
        tellTaken(path);
        return std::nullopt;
      case FileLook::Kind::Refused:
      case FileLook::Kind::Failed:
        break;
    }
    if (use == SettingsStore::Use::OrganisationWide && seen.othersFile) {
      // Another user's: left as it is, never written through; told once.
      if (!file.refused) {
        qCritical().noquote() << QStringLiteral(
                                     "  The organisation-wide settings file %1 is not read: %2")
                                     .arg(path, seen.description);
      }
      file.refused = true;
      file.othersFile = true;
      file.atName = now;
      return std::optional<Clock::time_point>();
    }
    if (seen.kind == FileLook::Kind::Failed) {
      if (!file.refused) {
        qCritical().noquote()
            << QStringLiteral("  The settings file %1 cannot be read: %2").arg(path, seen.description);
      }
      file.refused = true;
      file.atName = now;
      return std::optional<Clock::time_point>(Clock::now() + kRetryEvery);
    }
    // Not a settings file of the person's: moved aside, and the name gets Ravix's settings.
    lock.unlock();
    SettingsPathInTheWay found{path, path, seen.description, QString(), QString(), QString()};
    found.what = notARegularFileText(path);
    if (found.what.isEmpty()) {
      found.what =
          QString::fromStdString(platform::describePath(QFile::encodeName(path).toStdString()).what);
    }
    found.settingsKept = true;
    const SettingsPathInTheWay moved = moveSettingsPathAside(found);
    lock.lock();
    FollowedFile& after = state_.files.at(path);
    after.refused = moved.movedTo.isEmpty();
    after.atName = after.refused ? identityAtName(path) : FileIdentity{};
    if (!after.refused) after.rewrite = true;
    if (after.refused) return std::optional<Clock::time_point>(Clock::now() + kRetryEvery);
    return std::nullopt;
  }

  // Makes the thread's copy of the settings from the text of a read on the caller's thread, if
  // one is due; outside the mutex.
  void mirrorFromTextIfDue(const QString& path) {
    FollowedFile* followed = nullptr;
    QByteArray text;
    {
      const std::lock_guard lock(state_.mutex);
      FollowedFile& file = state_.files.at(path);
      if (!file.mirrorText || file.firstReading) return;
      text = *std::exchange(file.mirrorText, std::nullopt);
      followed = &file;
    }
    const IniSettings replaced =
        std::exchange(followed->mirror, readIniText(utf8IniBytes(text)).settings);
    followed->textCache.changedWhole();
  }

  // Copies the settings whole into the thread's copy when a text given replaced them whole: shared
  // under the mutex, copied outside it (a change on the GUI thread meanwhile copies its own).
  void copyWholeIfDue(const QString& path) {
    mirrorFromTextIfDue(path);
    FollowedFile* followed = nullptr;
    {
      const std::lock_guard lock(state_.mutex);
      FollowedFile& file = state_.files.at(path);
      if (!file.mirrorWhole) return;
      file.mirror = file.held;
      file.mirrorWhole = false;
      followed = &file;
    }
    followed->mirror.detach();
    followed->textCache.changedWhole();
  }

  FilePut::Kind write(const QString& path, const FileIdentity& expected) {
    copyWholeIfDue(path);
    std::vector<std::pair<QString, std::optional<QVariant>>> changes;
    std::optional<QByteArray> text;
    quint64 serial = 0;
    FollowedFile* followed = nullptr;
    {
      const std::lock_guard lock(state_.mutex);
      FollowedFile& file = state_.files.at(path);
      followed = &file;
      changes.reserve(file.changed.size());
      for (const auto& [key, change] : file.changed) {
        changes.emplace_back(key, lookUp(file.held, key));
      }
      text = file.text;
      serial = state_.serial;
    }
    // The thread's copy is brought up to date, and the text made, outside the mutex.
    IniSettings& mirror = followed->mirror;
    for (const auto& [key, value] : changes) {
      followed->textCache.changed(key);
      if (value) {
        mirror.insert(key, *value);
      } else {
        mirror.remove(key);
      }
    }
    const QByteArray bytes = text ? *text : followed->textCache.write(mirror);
    QFileInfo(path).absoluteDir().mkpath(QStringLiteral("."));
    const FilePut put = putFile(path, bytes, expected, 0644);
    QString failureToTell;
    std::unique_lock lock(state_.mutex);
    FollowedFile& file = state_.files.at(path);
    switch (put.kind) {
      case FilePut::Kind::Written:
        if (file.text == text) file.text.reset();
        file.rewrite = false;
        file.atName = put.identity;
        for (auto it = file.changed.begin(); it != file.changed.end();) {
          if (it->second.serial <= serial) {
            it = file.changed.erase(it);
          } else {
            it->second.before = lookUp(mirror, it->first);  // the file now holds what was written
            ++it;
          }
        }
        if (!file.failure.isEmpty()) {
          qWarning().noquote()
              << QStringLiteral("  The settings file %1 is written again").arg(path);
        }
        file.failure.clear();
        break;
      case FilePut::Kind::Failed: {
        const QString reason =
            put.error == ENOSPC
                ? QStringLiteral("the disk is full")
                : QStringLiteral("the file or its folder cannot be written (%1)")
                      .arg(QString::fromLocal8Bit(std::strerror(put.error)));
        if (reason != file.failure) failureToTell = reason + QStringLiteral(": Ravix tries again");
        file.failure = reason;
        file.retryAt = Clock::now() + kRetryEvery;
        break;
      }
      case FilePut::Kind::Changed:
        break;
    }
    lock.unlock();
    // Told outside the store's lock: what hears of it may read settings.
    if (!failureToTell.isEmpty()) reportFailedSettingsWrite(path, failureToTell);
    return put.kind;
  }

  SettingsStore::State& state_;
};

void SettingsStore::follow(const QString& file, Use use, std::chrono::milliseconds settleWait) {
  bool added = false;
  {
    const std::lock_guard lock(state_->mutex);
    if (state_->files.count(file) == 0) {
      FollowedFile followed;
      followed.path = file;
      followed.use = use;
      state_->files.emplace(file, std::move(followed));
      added = true;
    }
    const bool unread = !state_->files.at(file).read;
    if (!state_->thread.joinable()) {
      state_->wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
      state_->watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
      state_->thread = std::thread([this] { SettingsStoreWork(*state_).run(); });
    } else if (!added && !unread) {
      return;
    }
    added = added || unread;
    if (added) state_->files.at(file).firstReading = true;
  }
  if (added) SettingsStoreWork(*state_).firstRead(file, settleWait);
  state_->wakeThread();
}

void SettingsStore::reread(const QString& file) {
  Use use = Use::Profile;
  {
    const std::lock_guard lock(state_->mutex);
    const auto it = state_->files.find(file);
    if (it == state_->files.end()) return;
    use = it->second.use;
  }
  const std::lock_guard work(state_->fileWork);
  const FileLook seen = lookAtFile(file, ownersFor(use));
  if (seen.kind != FileLook::Kind::Read) return;
  FollowedFile* followed = nullptr;
  {
    const std::lock_guard lock(state_->mutex);
    followed = &state_->files.at(file);
  }
  takeRead(*state_, *followed, seen, false, MirrorCopy::Now);
}

void SettingsStore::takeText(const QString& file, const QByteArray& text) {
  const IniRead read = readIniText(utf8IniBytes(text));
  follow(file, Use::Profile);
  {
    const std::lock_guard lock(state_->mutex);
    FollowedFile& followed = state_->files.at(file);
    for (auto it = followed.held.constBegin(); it != followed.held.constEnd(); ++it) {
      if (!read.settings.contains(it.key())) noteOwnChange(followed, it.key(), ++state_->serial);
    }
    for (auto it = read.settings.constBegin(); it != read.settings.constEnd(); ++it) {
      noteOwnChange(followed, it.key(), ++state_->serial);
    }
    followed.held = read.settings;
    followed.mirrorWhole = true;
    followed.wellFormed = read.wellFormed;
    followed.text = text;
  }
  endChangeWrites();
}

std::optional<QVariant> SettingsStore::value(const QString& file, const QString& key) const {
  const std::lock_guard lock(state_->mutex);
  const auto it = state_->files.find(file);
  if (it == state_->files.end()) return std::nullopt;
  return lookUp(it->second.held, key);
}

std::optional<QByteArray> SettingsStore::pendingText(const QString& file) const {
  IniSettings held;
  {
    const std::lock_guard lock(state_->mutex);
    const auto it = state_->files.find(file);
    if (it == state_->files.end()) return std::nullopt;
    const FollowedFile& followed = it->second;
    if (followed.changed.empty() && !followed.rewrite) return std::nullopt;
    if (followed.text) return followed.text;
    held = followed.held;
  }
  return writeIniText(held);
}

IniSettings SettingsStore::settingsOf(const QString& file) const {
  const std::lock_guard lock(state_->mutex);
  const auto it = state_->files.find(file);
  return it == state_->files.end() ? IniSettings() : it->second.held;
}

bool SettingsStore::wellFormed(const QString& file) const {
  const std::lock_guard lock(state_->mutex);
  const auto it = state_->files.find(file);
  return it == state_->files.end() || it->second.wellFormed;
}

void SettingsStore::change(const QString& file, const QString& key,
                           const std::optional<QVariant>& value, bool onlyIfMissing) {
  bool followed = false;
  {
    const std::lock_guard lock(state_->mutex);
    followed = state_->files.count(file) != 0;
  }
  if (!followed) follow(file, Use::Profile);
  bool writeNow = false;
  {
    const std::lock_guard lock(state_->mutex);
    FollowedFile& target = state_->files.at(file);
    if (sameValue(lookUp(target.held, key), value)) return;
    noteOwnChange(target, key, ++state_->serial, onlyIfMissing);
    if (value) {
      target.held.insert(key, *value);
    } else {
      target.held.remove(key);
    }
    writeNow = state_->openChanges == 0;
  }
  if (writeNow) endChangeWrites();
}

void SettingsStore::openChange() {
  const std::lock_guard lock(state_->mutex);
  ++state_->openChanges;
}

void SettingsStore::endChange() {
  {
    const std::lock_guard lock(state_->mutex);
    if (--state_->openChanges > 0) return;
  }
  endChangeWrites();
}

void SettingsStore::endChangeWrites() {
  bool closed = false;
  {
    const std::lock_guard lock(state_->mutex);
    closed = !state_->thread.joinable();
  }
  if (closed) {
    SettingsStoreWork(*state_).pass();
  } else {
    state_->wakeThread();
  }
}

bool SettingsStore::flush(std::chrono::milliseconds limit) {
  // Whether a change is pending; with `countFailed` false, changes whose write failed are left out.
  const auto pending = [this](bool countFailed) {
    for (const auto& [path, file] : state_->files) {
      if ((!file.changed.empty() || file.rewrite) && !file.othersFile &&
          (countFailed || file.failure.isEmpty())) {
        return true;
      }
    }
    return false;
  };
  std::unique_lock lock(state_->mutex);
  if (!state_->thread.joinable()) {
    lock.unlock();
    SettingsStoreWork(*state_).pass();
    lock.lock();
    return !pending(true);
  }
  state_->wakeThread();
  state_->settled.wait_for(lock, limit, [&] { return !pending(false); });
  return !pending(true);
}

void SettingsStore::close() {
  {
    const std::lock_guard lock(state_->mutex);
    if (!state_->thread.joinable()) return;
  }
  flush(kSettledUnwholeAfter + 1s);
  {
    const std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->wakeThread();
  state_->thread.join();
  ::close(state_->wake);
  ::close(state_->watch);
  state_->wake = state_->watch = -1;
  const std::lock_guard lock(state_->mutex);
  state_->stopping = false;
}

void SettingsStore::forgetAll() {
  close();
  std::map<QString, FollowedFile> forgotten;  // freed outside the locks
  const std::lock_guard work(state_->fileWork);
  const std::lock_guard lock(state_->mutex);
  forgotten.swap(state_->files);
}

}  // namespace ravix
