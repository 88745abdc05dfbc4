// The settings files' watch thread.
#include "SettingsFilesWatch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QByteArray>
#include <array>
#include <cerrno>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "ProgramSettings.h"
#include "SettingsWorkingCopies.h"

namespace ravix {
namespace {

// What changes a name in a watched folder, or the folder itself.
constexpr std::uint32_t kChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                   IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// An inotify instance watching every folder on the way to the names in use: for each folder,
// the names in it that lead to one of them. Made anew for each watch, so nothing of an earlier
// one is read as a change.
class FolderWatch {
 public:
  FolderWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~FolderWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  int fd() const { return fd_; }

  // Watches the folders on the way to `paths` (absolute); false when a folder that exists could
  // not be watched. A folder that does not exist is not watched: its parent's is.
  bool watch(const std::vector<QByteArray>& paths) {
    if (fd_ < 0) return false;
    std::map<QByteArray, std::set<QByteArray>> folders;
    for (const QByteArray& path : paths) {
      if (!path.startsWith('/')) return false;
      for (qsizetype slash = path.lastIndexOf('/'); slash >= 0;
           slash = slash == 0 ? -1 : path.lastIndexOf('/', slash - 1)) {
        const QByteArray folder = slash == 0 ? QByteArray("/") : path.left(slash);
        const QByteArray rest = path.mid(slash + 1);
        const qsizetype end = rest.indexOf('/');
        folders[folder].insert(end < 0 ? rest : rest.left(end));
      }
    }
    for (const auto& [folder, names] : folders) {
      const int wd = ::inotify_add_watch(fd_, folder.constData(), kChanges);
      if (wd >= 0) {
        names_[wd].insert(names.begin(), names.end());
      } else if (errno != ENOENT && errno != ENOTDIR) {
        return false;
      }
    }
    return true;
  }

  // Reads what the watch saw; true when it changed one of the names or a watched folder.
  bool changed() {
    bool changed = false;
    alignas(inotify_event) std::array<char, 4096> buffer{};
    for (;;) {
      const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
      if (got <= 0) return changed;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        const auto folder = names_.find(event->wd);
        const bool self =
            (event->mask & ~IN_ISDIR & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)) == 0;
        changed = changed || self || folder == names_.end() ||
                  folder->second.count(QByteArray(event->name)) != 0;
      }
    }
  }

 private:
  int fd_;
  std::map<int, std::set<QByteArray>> names_;  // by watch descriptor
};

}  // namespace

SettingsFilesWatch::SettingsFilesWatch()
    : stop_(::eventfd(0, EFD_CLOEXEC)), thread_([this] { run(); }) {}

SettingsFilesWatch::~SettingsFilesWatch() {
  stopping_ = true;
  const std::uint64_t one = 1;
  if (stop_ >= 0 && ::write(stop_, &one, sizeof one) != sizeof one) {
    // The thread then stops at the end of its period.
  }
  thread_.join();
  if (stop_ >= 0) ::close(stop_);
  setSettingsPathsWatched(std::nullopt);
}

void SettingsFilesWatch::run() {
  std::optional<FolderWatch> folders;
  std::optional<std::uint64_t> watching;  // the generation of the paths the folders cover
  bool rewatch = true;
  while (!stopping_) {
    std::uint64_t generation = 0;
    const std::vector<QByteArray> paths = settingsPathsInUse(generation);
    if (rewatch || watching != generation) {
      setSettingsPathsWatched(std::nullopt);
      folders.emplace();
      watching = folders->watch(paths) ? std::optional(generation) : std::nullopt;
      rewatch = false;
    }
    // Checked once the watch is in place, so a change from here on wakes the thread again.
    clearSettingsFilesInUse();
    setSettingsPathsWatched(watching);

    // A working copy removed from under QSettings is given back at once.
    std::array<pollfd, 3> waits{pollfd{stop_, POLLIN, 0}, pollfd{folders->fd(), POLLIN, 0},
                                pollfd{settingsWorkingCopiesLossFd(), POLLIN, 0}};
    const int ready = ::poll(waits.data(), waits.size(), static_cast<int>(kPeriod.count()));
    if (ready > 0 && waits[1].revents != 0 && folders->changed()) {
      // Until the new watch is in place and the names checked, events check them themselves.
      setSettingsPathsWatched(std::nullopt);
      rewatch = true;
    }
  }
}

}  // namespace ravix
