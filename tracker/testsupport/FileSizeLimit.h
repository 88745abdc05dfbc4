// Test support: a full disk without a full disk. While a FileSizeLimit lives, this process cannot
// make any regular file larger than the limit: a write past it fails with EFBIG, as a write to a
// full device fails with ENOSPC, whoever runs the test (root included) and on any file system.
// SIGXFSZ, which would end the process, is ignored meanwhile. Both come back when it goes.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace vistrel::test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uint64_t maxBytes) {
    ok_ = ::getrlimit(RLIMIT_FSIZE, &old_) == 0;
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = static_cast<rlim_t>(maxBytes);
    ok_ = ok_ && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldSignal_);
  }

  // False when the limit could not be set (the test cannot show what it means to).
  bool active() const { return ok_; }

 private:
  rlimit old_{};
  void (*oldSignal_)(int) = SIG_DFL;
  bool ok_ = false;
};

}  // namespace vistrel::test
