// Named mutexes: a robust, recursive, process-shared pthread mutex in a named shared object.
#include "platform/NamedMutex.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <thread>

#include "Deadline.h"
#include "platform/Clock.h"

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

// GCC tells a ThreadSanitizer build by __SANITIZE_THREAD__, clang 14 only by __has_feature.
#if defined(__SANITIZE_THREAD__)
#define PLATFORM_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PLATFORM_THREAD_SANITIZER 1
#endif
#endif

// A timed lock against the monotonic deadline. ThreadSanitizer knows neither
// pthread_mutex_clocklock nor an abandoned mutex handed over by pthread_mutex_timedlock, so its
// builds poll pthread_mutex_trylock, which it understands, until the deadline.
int lockUntil(pthread_mutex_t* mutex, const detail::Deadline& deadline) {
#if defined(PLATFORM_THREAD_SANITIZER)
  const auto deadlineNs =
      std::int64_t{deadline.at().tv_sec} * 1'000'000'000 + deadline.at().tv_nsec;
  for (;;) {
    const int rc = pthread_mutex_trylock(mutex);
    if (rc != EBUSY) return rc;
    if (nowNs() >= deadlineNs) return ETIMEDOUT;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
#else
  return pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &deadline.at());
#endif
}

pthread_mutex_t* mutexIn(const SharedSection& section) {
  return &reinterpret_cast<MutexState*>(section.data())->mutex;
}

// The thread id of the mutex's owner, 0 when unowned. glibc keeps it in the mutex; the high bits
// are the robust-futex flags.
int ownerThreadId(const pthread_mutex_t* mutex) {
  constexpr int kThreadIdMask = 0x3FFFFFFF;
  return __atomic_load_n(&mutex->__data.__owner, __ATOMIC_RELAXED) & kThreadIdMask;
}

// True when a thread of this process owns the mutex.
bool ownedByThisProcess(const pthread_mutex_t* mutex) {
  const int ownerTid = ownerThreadId(mutex);
  return ownerTid != 0 && syscall(SYS_tgkill, getpid(), ownerTid, 0) == 0;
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
  pthread_mutex_t* mutex = mutexIn(section_);
  // Only the owner may unlock; asking first keeps a stray release from reaching the mutex.
  if (ownerThreadId(mutex) != gettid()) return false;
  return pthread_mutex_unlock(mutex) == 0;
}

}  // namespace platform
