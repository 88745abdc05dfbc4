// Nice values per thread through setpriority, which on Linux takes a thread id.
#include "ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace vistrel {

int NiceValueOfPriority(std::int32_t processPriority) {
  switch (processPriority) {
    case 1:
      return -5;
    case 2:
      return -10;
    case 3:
      return -15;
    default:
      return 0;
  }
}

pid_t CurrentThreadId() { return static_cast<pid_t>(syscall(SYS_gettid)); }

NiceResult SetThreadNice(pid_t threadId, int nice) {
  if (setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), nice) == 0) return NiceResult::Set;
  return errno == EACCES || errno == EPERM ? NiceResult::NotPermitted : NiceResult::Failed;
}

}  // namespace vistrel
