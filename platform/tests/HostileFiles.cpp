// Making the hostile paths readers are tested with, and the bounded wait for a reader.
#include "HostileFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

namespace platform::testing {
namespace {

// Every FIFO the tests made, so a blocked reader can be woken.
std::vector<std::filesystem::path>& Fifos() {
  static std::vector<std::filesystem::path> fifos;
  return fifos;
}

const char* NameOf(HostileKind kind) {
  switch (kind) {
    case HostileKind::Fifo:
      return "fifo";
    case HostileKind::Folder:
      return "folder";
    case HostileKind::Device:
      return "device";
    case HostileKind::DanglingLink:
      return "dangling-link";
    case HostileKind::TooLarge:
      return "too-large";
    case HostileKind::FileAsFolder:
      return "file-as-folder";
  }
  return "?";
}

void WakeFifoReaders() {
  for (const std::filesystem::path& fifo : Fifos()) {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
  }
}

// Reading ends opened on every FIFO, which wake a writer blocked in its open; they stay open
// (and drained) until the writer has returned, so it never writes into a pipe without a reader.
class FifoReaders {
 public:
  FifoReaders() = default;
  FifoReaders(const FifoReaders&) = delete;
  FifoReaders& operator=(const FifoReaders&) = delete;
  ~FifoReaders() {
    for (const int fd : fds_) ::close(fd);
  }

  void OpenAndDrain() {
    if (fds_.empty()) {
      for (const std::filesystem::path& fifo : Fifos()) {
        const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) fds_.push_back(fd);
      }
    }
    char buffer[4096];
    for (const int fd : fds_) {
      while (::read(fd, buffer, sizeof buffer) > 0) {
      }
    }
  }

 private:
  std::vector<int> fds_;
};

}  // namespace

void MakeHostilePath(HostileKind kind, const std::filesystem::path& path,
                     std::uint64_t tooLargeBytes) {
  switch (kind) {
    case HostileKind::Fifo:
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
      Fifos().push_back(path);
      return;
    case HostileKind::Folder:
      ASSERT_TRUE(std::filesystem::create_directory(path)) << path;
      return;
    case HostileKind::Device:
      std::filesystem::create_symlink("/dev/zero", path);
      return;
    case HostileKind::DanglingLink:
      std::filesystem::create_symlink(path.string() + ".nowhere", path);
      return;
    case HostileKind::TooLarge: {
      std::ofstream(path, std::ios::binary) << "x";
      std::filesystem::resize_file(path, tooLargeBytes);
      return;
    }
    case HostileKind::FileAsFolder:
      std::ofstream(path.parent_path() / (path.filename().string() + ".file")) << "a file";
      return;
  }
}

std::vector<HostilePath> MakeHostilePaths(const std::filesystem::path& folder,
                                          const std::string& stem, const std::string& extension,
                                          std::uint64_t tooLargeBytes) {
  std::vector<HostilePath> paths;
  for (const HostileKind kind :
       {HostileKind::Fifo, HostileKind::Folder, HostileKind::Device, HostileKind::DanglingLink,
        HostileKind::TooLarge, HostileKind::FileAsFolder}) {
    std::filesystem::path path = folder / (stem + "." + NameOf(kind) + extension);
    MakeHostilePath(kind, path, tooLargeBytes);
    if (kind == HostileKind::FileAsFolder) {
      // A path below a regular file: the reader expects a folder where a file is.
      path = folder / (path.filename().string() + ".file") / (stem + extension);
    }
    paths.push_back({kind, NameOf(kind), path});
  }
  return paths;
}

::testing::AssertionResult ReturnsWithin(const std::function<void()>& call,
                                         std::chrono::milliseconds deadline,
                                         const std::string& what) {
  std::atomic<bool> done{false};
  std::thread worker([&] {
    call();
    done = true;
  });
  const auto start = std::chrono::steady_clock::now();
  while (!done && std::chrono::steady_clock::now() - start < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const bool inTime = done;
  // A call stuck on a FIFO: give a reader a writer that closes at once, and a writer a reader
  // that drains what it writes, until it returns.
  FifoReaders readers;
  while (!done) {
    WakeFifoReaders();
    readers.OpenAndDrain();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  worker.join();
  if (inTime) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << what << " did not return within " << deadline.count() << " ms";
}

::testing::AssertionResult ReturnsWithinOnThisThread(const std::function<void()>& call,
                                                     std::chrono::milliseconds deadline,
                                                     const std::string& what) {
  std::atomic<bool> done{false};
  std::atomic<bool> late{false};
  std::thread watchdog([&] {
    const auto start = std::chrono::steady_clock::now();
    while (!done && std::chrono::steady_clock::now() - start < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    FifoReaders readers;
    while (!done) {
      late = true;
      WakeFifoReaders();
      readers.OpenAndDrain();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  call();
  done = true;
  watchdog.join();
  if (!late) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << what << " did not return within " << deadline.count() << " ms";
}

}  // namespace platform::testing
