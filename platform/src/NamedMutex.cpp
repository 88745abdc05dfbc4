// Named mutexes: a robust, recursive, process-shared pthread mutex in a named shared object.
#include "platform/NamedMutex.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "Deadline.h"

namespace platform {
namespace {

struct MutexState {
  pthread_mutex_t mutex;
};
static_assert(sizeof(MutexState) == 40);
static_assert(offsetof(MutexState, mutex) == 0);

bool initialiseMutex(std::byte* data, std::size_t, const void*) {
  pthread_mutexattr_t attributes;
  if (pthread_mutexattr_init(&attributes) != 0) return false;
  const bool ok = pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED) == 0 &&
                  pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST) == 0 &&
                  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE) == 0 &&
                  pthread_mutex_init(&reinterpret_cast<MutexState*>(data)->mutex, &attributes) == 0;
  pthread_mutexattr_destroy(&attributes);
  return ok;
}

// A timed lock against the monotonic deadline. ThreadSanitizer does not know
// pthread_mutex_clocklock, so its builds take the same deadline on the realtime clock.
int lockUntil(pthread_mutex_t* mutex, const detail::Deadline& deadline) {
#if defined(__SANITIZE_THREAD__)
  timespec monotonicNow{};
  timespec realtime{};
  clock_gettime(CLOCK_MONOTONIC, &monotonicNow);
  clock_gettime(CLOCK_REALTIME, &realtime);
  realtime.tv_sec += deadline.at().tv_sec - monotonicNow.tv_sec;
  realtime.tv_nsec += deadline.at().tv_nsec - monotonicNow.tv_nsec;
  while (realtime.tv_nsec < 0) {
    realtime.tv_nsec += 1'000'000'000;
    realtime.tv_sec -= 1;
  }
  while (realtime.tv_nsec >= 1'000'000'000) {
    realtime.tv_nsec -= 1'000'000'000;
    realtime.tv_sec += 1;
  }
  return pthread_mutex_timedlock(mutex, &realtime);
#else
  return pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &deadline.at());
#endif
}

pthread_mutex_t* mutexIn(const SharedSection& section) {
  return &reinterpret_cast<MutexState*>(section.data())->mutex;
}

// True when a thread of this process owns the mutex. glibc keeps the owner's thread id in the
// mutex (the high bits are the robust-futex flags).
bool ownedByThisProcess(const pthread_mutex_t* mutex) {
  constexpr int kThreadIdMask = 0x3FFFFFFF;
  const int ownerTid = __atomic_load_n(&mutex->__data.__owner, __ATOMIC_RELAXED) & kThreadIdMask;
  if (ownerTid == 0) return false;
  return syscall(SYS_tgkill, getpid(), ownerTid, 0) == 0;
}

SharedSection openMutex(std::string_view name, SharedSection::OpenMode mode) {
  return SharedSection::open(IpcKind::Mutex, name, sizeof(MutexState), mode, &initialiseMutex);
}

}  // namespace

NamedMutex NamedMutex::createOrOpen(std::string_view name) {
  NamedMutex mutex;
  mutex.section_ = openMutex(name, SharedSection::OpenMode::CreateOrOpen);
  return mutex;
}

NamedMutex NamedMutex::openExisting(std::string_view name) {
  NamedMutex mutex;
  mutex.section_ = openMutex(name, SharedSection::OpenMode::OpenExisting);
  return mutex;
}

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept {
  if (this != &other) {
    closeKeepingOwnedMemory();
    section_ = std::move(other.section_);
  }
  return *this;
}

NamedMutex::~NamedMutex() { closeKeepingOwnedMemory(); }

void NamedMutex::closeKeepingOwnedMemory() {
  // A locked robust mutex is linked into its owner thread's robust list; unmapping it would
  // leave that list pointing at nothing. Keep it mapped, so that the owner's death marks it
  // abandoned for the other processes.
  if (section_.isValid() && ownedByThisProcess(mutexIn(section_))) {
    section_.keepUntilProcessExit();
  }
  section_ = SharedSection();
}

WaitResult NamedMutex::wait(std::chrono::milliseconds timeout) {
  if (!isValid()) return WaitResult::Failed;
  pthread_mutex_t* mutex = mutexIn(section_);
  int rc = 0;
  if (timeout.count() <= 0) {
    rc = pthread_mutex_trylock(mutex);
  } else {
    const detail::Deadline deadline(timeout);
    rc = deadline.isForever() ? pthread_mutex_lock(mutex) : lockUntil(mutex, deadline);
  }
  switch (rc) {
    case 0:
      return WaitResult::Acquired;
    case EOWNERDEAD:
      // The caller owns it now; marking it consistent keeps it usable after this owner too.
      pthread_mutex_consistent(mutex);
      return WaitResult::Abandoned;
    case EBUSY:
    case ETIMEDOUT:
      return WaitResult::TimedOut;
    default:
      return WaitResult::Failed;
  }
}

bool NamedMutex::release() {
  if (!isValid()) return false;
  return pthread_mutex_unlock(mutexIn(section_)) == 0;
}

}  // namespace platform
