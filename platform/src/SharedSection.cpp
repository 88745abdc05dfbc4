// Named shared-memory sections with the suite's lifetime rule: a section lives while any handle
// holds a shared lock on it, the first handle after that starts from zero, and the last one
// removes the name.
#include "platform/SharedSection.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <new>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "platform/PathDescription.h"
#include "platform/UsersOwnPaths.h"

namespace platform {
namespace {

// Every shared-memory object starts with this header; the data follows at kHeaderBytes. The
// creator writes `readyMagic` last, so a handle that finds it missing knows the creator died
// while setting the object up.
struct ObjectHeader {
  std::atomic<std::uint32_t> readyMagic;
  std::uint32_t kind;
  std::uint64_t dataBytes;
  std::byte reserved[48];
};
constexpr std::size_t kHeaderBytes = 64;
static_assert(sizeof(ObjectHeader) == kHeaderBytes);
static_assert(offsetof(ObjectHeader, readyMagic) == 0);
static_assert(offsetof(ObjectHeader, kind) == 4);
static_assert(offsetof(ObjectHeader, dataBytes) == 8);
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
constexpr std::uint32_t kReadyMagic = 0x4D565331;  // "MVS1"

// A crashed creator or a concurrent last close makes an attempt start over; this bounds how
// often before giving up.
constexpr int kMaxAttempts = 200;

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

class Mapping {
 public:
  Mapping(void* address, std::size_t bytes) : address_(address), bytes_(bytes) {}
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;
  ~Mapping() {
    if (address_ != nullptr) munmap(address_, bytes_);
  }
  void* get() const { return address_; }
  void* release() { return std::exchange(address_, nullptr); }

 private:
  void* address_;
  std::size_t bytes_;
};

Mapping mapShared(int fd, std::size_t bytes) {
  void* address = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return Mapping(address == MAP_FAILED ? nullptr : address, bytes);
}

// Takes, converts or waits for the lifetime lock on the whole object. Open-file-description
// locks belong to this handle's own open(), so two handles in one process exclude each other
// like handles in two processes.
bool lockObject(int fd, short type, bool wait) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  for (;;) {
    if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// True when `path` still names the object open on `fd`: a last handle elsewhere may have
// removed the name (and someone may have created a new object under it) between our open and
// our lock.
bool nameStillRefersTo(int fd, const std::string& path) {
  struct stat opened {};
  struct stat named {};
  if (fstat(fd, &opened) != 0) return false;
  if (lstat(path.c_str(), &named) != 0) return false;
  return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// The part of a file's mode that lets other users in.
constexpr mode_t kOthersBits = S_IRWXG | S_IRWXO;

// The refusal of a file of the user's own that others may open: no object of the user's alone.
std::string openToOthers(const std::string& path, const struct stat& info) {
  return describePath(path, info).text + ", not an object of user " + std::to_string(geteuid()) +
         " alone: refused";
}

// The handles of this copy of the module that hold an object, so that a quick end
// (std::quick_exit: no destructor runs, as in a fatal exit or the end without a display) still
// removes the names this process is the last user of, as a normal end does. Made on first use in
// static storage and never destroyed, so it is there at any end; the handler that goes through it
// is registered with it. Its list gives its memory back whenever it empties, so a copy of the
// module that is unloaded (a library loaded by name and let go) leaves nothing on the heap.
struct OpenHandles {
  std::mutex lock;
  std::vector<SharedSection*> handles;
};

void removeNamesAtQuickExit();

OpenHandles& openHandles() {
  alignas(OpenHandles) static std::byte storage[sizeof(OpenHandles)];
  static OpenHandles* const handles = [] {
    auto* made = new (storage) OpenHandles;
    std::at_quick_exit(removeNamesAtQuickExit);
    return made;
  }();
  return *handles;
}

void removeNamesAtQuickExit() {
  OpenHandles& open = openHandles();
  const std::lock_guard<std::mutex> guard(open.lock);
  for (SharedSection* section : open.handles) section->removeNameIfLastUser();
}

void track(SharedSection* section) {
  OpenHandles& open = openHandles();
  const std::lock_guard<std::mutex> guard(open.lock);
  open.handles.push_back(section);
}

void untrack(SharedSection* section) {
  OpenHandles& open = openHandles();
  const std::lock_guard<std::mutex> guard(open.lock);
  std::erase(open.handles, section);
  if (open.handles.empty()) std::vector<SharedSection*>().swap(open.handles);
}

// A handle moved from `from` to `to`.
void retrack(SharedSection* from, SharedSection* to) {
  OpenHandles& open = openHandles();
  const std::lock_guard<std::mutex> guard(open.lock);
  std::replace(open.handles.begin(), open.handles.end(), from, to);
}

void backOff(int attempt) {
  thread_local std::minstd_rand random(std::random_device{}());
  const int maxMicros = 200 * std::min(attempt + 1, 25);
  std::this_thread::sleep_for(std::chrono::microseconds(random() % maxMicros + 50));
}

enum class Step { Done, Retry };

}  // namespace

SharedSection SharedSection::createOrOpen(std::string_view name, std::size_t sizeBytes) {
  return open(IpcKind::Section, name, sizeBytes, OpenMode::CreateOrOpen);
}

SharedSection SharedSection::openExisting(std::string_view name, std::size_t sizeBytes) {
  return open(IpcKind::Section, name, sizeBytes, OpenMode::OpenExisting);
}

SharedSection SharedSection::open(IpcKind kind, std::string_view name, std::size_t sizeBytes,
                                  OpenMode mode, Initialiser initialise, const void* context) {
  SharedSection section;
  const std::optional<std::string> posixName = ipcName(kind, name);
  if (!posixName) {
    section.status_ = OpenStatus::InvalidName;
    return section;
  }
  // The object's file: the same folder as every other process of the user (IpcName.h).
  const std::string path = ipcObjectFolder().string() + *posixName;
  constexpr std::size_t kMaxBytes =
      static_cast<std::size_t>(std::numeric_limits<off_t>::max()) - kHeaderBytes;
  if (sizeBytes == 0 || sizeBytes > kMaxBytes) return section;
  const std::size_t mappingBytes = kHeaderBytes + sizeBytes;
  const bool create = mode == OpenMode::CreateOrOpen;

  // One attempt: look at what stands at the name, open, lock, check the name, then either start
  // the object or join it.
  auto attempt = [&]() -> Step {
    // Anyone may put anything under any name where the objects lie in /dev/shm: what is not the
    // user's own object is never opened (a FIFO or a device could act on an open), touched or
    // taken for another copy's object, and the refusal says what it is and whose. As shm_open
    // opens, never following a link in the name's place.
    OwnRegularFile own = openOwnRegularFile(path, O_RDWR | (create ? O_CREAT : 0), 0600);
    switch (own.status()) {
      case OwnFileStatus::Opened:
        break;
      case OwnFileStatus::Refused:
        section.status_ = OpenStatus::ForeignObject;
        section.refusal_ = own.refusal();
        return Step::Done;
      case OwnFileStatus::Missing:
        section.status_ = create ? OpenStatus::Failed : OpenStatus::NotFound;
        return Step::Done;
      case OwnFileStatus::Failed:
        section.status_ = OpenStatus::Failed;
        return Step::Done;
    }
    Fd fd(own.release());
    // The user's own file, but one that others may open, is no object of the user's alone.
    struct stat owner {};
    if (fstat(fd.get(), &owner) != 0) return Step::Done;
    if ((owner.st_mode & kOthersBits) != 0) {
      section.status_ = OpenStatus::ForeignObject;
      section.refusal_ = openToOthers(path, owner);
      return Step::Done;
    }

    if (lockObject(fd.get(), F_WRLCK, false)) {
      // Nobody else holds the object: whatever it holds is left over from users who are gone.
      if (!nameStillRefersTo(fd.get(), path)) return Step::Retry;
      if (!create) {
        unlink(path.c_str());
        section.status_ = OpenStatus::NotFound;
        return Step::Done;
      }
      if (ftruncate(fd.get(), 0) != 0 ||
          ftruncate(fd.get(), static_cast<off_t>(mappingBytes)) != 0) {
        unlink(path.c_str());
        return Step::Done;
      }
      Mapping mapping = mapShared(fd.get(), mappingBytes);
      if (mapping.get() == nullptr) {
        unlink(path.c_str());
        return Step::Done;
      }
      auto* header = static_cast<ObjectHeader*>(mapping.get());
      auto* data = static_cast<std::byte*>(mapping.get()) + kHeaderBytes;
      header->kind = static_cast<std::uint32_t>(kind);
      header->dataBytes = sizeBytes;
      if (initialise != nullptr && !initialise(data, sizeBytes, context)) {
        unlink(path.c_str());
        return Step::Done;
      }
      header->readyMagic.store(kReadyMagic, std::memory_order_release);
      // Converting the exclusive lock to a shared one lets the waiting openers in.
      if (!lockObject(fd.get(), F_RDLCK, false)) {
        unlink(path.c_str());
        return Step::Done;
      }
      section.status_ = OpenStatus::Created;
      section.fd_ = fd.release();
      section.mapping_ = mapping.release();
      section.mappingBytes_ = mappingBytes;
      section.data_ = data;
      section.size_ = sizeBytes;
      return Step::Done;
    }
    if (errno != EAGAIN && errno != EACCES) return Step::Done;

    // Others hold the object; this waits only while a creator is still setting it up.
    if (!lockObject(fd.get(), F_RDLCK, true)) return Step::Done;
    if (!nameStillRefersTo(fd.get(), path)) return Step::Retry;
    struct stat info {};
    if (fstat(fd.get(), &info) != 0) return Step::Done;
    if (static_cast<std::size_t>(info.st_size) < kHeaderBytes) return Step::Retry;
    Mapping mapping = mapShared(fd.get(), std::min<std::size_t>(mappingBytes, info.st_size));
    if (mapping.get() == nullptr) return Step::Done;
    const auto* header = static_cast<const ObjectHeader*>(mapping.get());
    // A creator that died half-way leaves no ready mark; start over, so that a handle that can
    // take the lock exclusively sets the object up again.
    if (header->readyMagic.load(std::memory_order_acquire) != kReadyMagic) return Step::Retry;
    if (header->kind != static_cast<std::uint32_t>(kind) || header->dataBytes < sizeBytes ||
        static_cast<std::size_t>(info.st_size) < mappingBytes) {
      return Step::Done;
    }
    section.status_ = OpenStatus::OpenedExisting;
    section.fd_ = fd.release();
    section.mapping_ = mapping.release();
    section.mappingBytes_ = mappingBytes;
    section.data_ = static_cast<std::byte*>(section.mapping_) + kHeaderBytes;
    section.size_ = sizeBytes;
    return Step::Done;
  };

  for (int i = 0; i < kMaxAttempts; ++i) {
    if (attempt() == Step::Done) break;
    backOff(i);
  }
  if (section.isValid()) {
    section.path_ = path;
    section.openerPid_ = getpid();
    track(&section);
  }
  return section;
}

SharedSection::SharedSection(SharedSection&& other) noexcept
    : status_(other.status_),
      fd_(std::exchange(other.fd_, -1)),
      mapping_(std::exchange(other.mapping_, nullptr)),
      mappingBytes_(std::exchange(other.mappingBytes_, 0)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      path_(std::move(other.path_)),
      refusal_(std::move(other.refusal_)),
      openerPid_(std::exchange(other.openerPid_, 0)) {
  other.status_ = OpenStatus::Failed;
  if (fd_ >= 0) retrack(&other, this);
}

SharedSection& SharedSection::operator=(SharedSection&& other) noexcept {
  if (this != &other) {
    close();
    status_ = std::exchange(other.status_, OpenStatus::Failed);
    fd_ = std::exchange(other.fd_, -1);
    mapping_ = std::exchange(other.mapping_, nullptr);
    mappingBytes_ = std::exchange(other.mappingBytes_, 0);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    path_ = std::move(other.path_);
    refusal_ = std::move(other.refusal_);
    openerPid_ = std::exchange(other.openerPid_, 0);
    if (fd_ >= 0) retrack(&other, this);
  }
  return *this;
}

SharedSection::~SharedSection() { close(); }

void SharedSection::keepUntilProcessExit() {
  if (fd_ >= 0) untrack(this);
  fd_ = -1;
  mapping_ = nullptr;
  mappingBytes_ = 0;
  data_ = nullptr;
  size_ = 0;
  status_ = OpenStatus::Failed;
}

void SharedSection::removeNameIfLastUser() {
  // The last holder can take the lock exclusively; it removes the name while still holding it,
  // so nobody can join the object in between. A forked child shares the parent's lock and must
  // leave the name alone.
  if (fd_ < 0 || openerPid_ != getpid()) return;
  // Holders that let go at once each find the others' shared locks still there. So a holder
  // that finds one drops its own and tries once more: the last of them to drop its lock then
  // finds nobody else's, and removes the name.
  bool alone = lockObject(fd_, F_WRLCK, false);
  if (!alone) {
    lockObject(fd_, F_UNLCK, false);
    alone = lockObject(fd_, F_WRLCK, false);
  }
  if (alone && nameStillRefersTo(fd_, path_)) unlink(path_.c_str());
}

void SharedSection::close() {
  // Out of the quick end's reach before the memory and the lock go.
  if (fd_ >= 0) untrack(this);
  if (mapping_ != nullptr) munmap(mapping_, mappingBytes_);
  if (fd_ >= 0) {
    removeNameIfLastUser();
    ::close(fd_);
  }
  fd_ = -1;
  mapping_ = nullptr;
  mappingBytes_ = 0;
  data_ = nullptr;
  size_ = 0;
  status_ = OpenStatus::Failed;
}

}  // namespace platform
