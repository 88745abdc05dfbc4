// Test support: the writes of one settings file as another program sees them (inotify on its
// folder), counted, waited for or answered with a kill the moment one lands.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <array>
#include <chrono>

#include "PollUntil.h"

namespace ravix::testing {

// Counts the writes of one file: a new file renamed to its name, or the file written in place.
class FileWrites {
 public:
  explicit FileWrites(const QString& file)
      : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(QFileInfo(file).fileName()) {
    ::inotify_add_watch(fd_, qPrintable(QFileInfo(file).absolutePath()),
                        IN_MOVED_TO | IN_CLOSE_WRITE);
  }
  ~FileWrites() { ::close(fd_); }
  FileWrites(const FileWrites&) = delete;
  FileWrites& operator=(const FileWrites&) = delete;

  // The writes seen so far.
  int count() {
    alignas(inotify_event) std::array<char, 4096> buffer{};
    for (ssize_t got; (got = ::read(fd_, buffer.data(), buffer.size())) > 0;) {
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        count_ += event->len > 0 && QFile::decodeName(event->name) == name_ ? 1 : 0;
      }
    }
    return count_;
  }

  // Kills process `pid` with SIGKILL the moment the file is next written, within `limit`; false
  // when it was not written by then. Blocks on the watch, so the kill lands before a second
  // write that follows within a moment.
  bool killAtNextWrite(pid_t pid, std::chrono::milliseconds limit) {
    const int before = count();
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      pollfd wait{fd_, POLLIN, 0};
      if (::poll(&wait, 1, 100) > 0 && count() > before) {
        ::kill(pid, SIGKILL);
        return true;
      }
    }
    return false;
  }

  // Waits until the file has not been written for `quiet`; false when it still was after `limit`.
  bool waitForQuiet(std::chrono::milliseconds quiet = std::chrono::seconds(2),
                    std::chrono::seconds limit = std::chrono::seconds(30)) {
    int seen = count();
    auto lastWrite = std::chrono::steady_clock::now();
    return platform::testing::pollUntil(
        [&] {
          if (count() != seen) {
            seen = count();
            lastWrite = std::chrono::steady_clock::now();
          }
          return std::chrono::steady_clock::now() - lastWrite >= quiet;
        },
        limit);
  }

 private:
  int fd_;
  QString name_;
  int count_ = 0;
};

}  // namespace ravix::testing
