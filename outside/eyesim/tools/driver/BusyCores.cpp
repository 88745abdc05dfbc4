// Busy loops on two cores that this process and its programs share.
#include "BusyCores.h"

#include <signal.h>
#include <sys/prctl.h>

#include <fstream>

namespace eyesim::journey {

BusyCores::BusyCores(int cores, int loops) {
  // The original mask is kept so the destructor can restore it.
  if (sched_getaffinity(0, sizeof before_, &before_) != 0) {
    problem_ = "cannot read the cores this process may run on";
    return;
  }
  cpu_set_t chosen;
  CPU_ZERO(&chosen);
  int taken = 0;
  // Takes the lowest-numbered allowed CPUs, up to `cores` of them (fewer if fewer are allowed),
  // and lists them in cores_ as "2,3".
  for (int cpu = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
    if (!CPU_ISSET(cpu, &before_)) continue;
    CPU_SET(cpu, &chosen);
    cores_ += (taken++ > 0 ? "," : "") + std::to_string(cpu);
  }
  // Programs started after this call inherit the narrowed mask, so the busy loops compete for the
  // same cores.
  if (sched_setaffinity(0, sizeof chosen, &chosen) != 0) {
    problem_ = "cannot keep this process to cores " + cores_;
    return;
  }
  // Set only on success, so the destructor restores the mask only if it was changed.
  kept_ = true;
  for (int i = 0; i < loops; ++i) {
    auto loop = std::make_unique<QProcess>();
    // The loop ends with this process, however it ends.
    loop->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    loop->start(QStringLiteral("sh"),
                {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
    // A loop that fails to start is recorded as the problem but is still kept and later killed.
    if (!loop->waitForStarted(10'000)) problem_ = "a busy loop did not start";
    loops_.push_back(std::move(loop));
  }
}

BusyCores::~BusyCores() {
  // All loops are killed before any wait, so they end together rather than one after another.
  for (auto& loop : loops_) loop->kill();
  for (auto& loop : loops_) loop->waitForFinished(5000);
  if (kept_) sched_setaffinity(0, sizeof before_, &before_);
}

bool BusyCores::ok(std::string* whyNot) const {
  *whyNot = problem_;
  return problem_.empty();
}

std::string BusyCores::describe() const {
  // The first three fields of /proc/loadavg; they stay empty if the file cannot be read.
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return "cores " + cores_ + " shared with " + std::to_string(loops_.size()) +
         " busy loops, load " + one + " " + five + " " + fifteen;
}

}  // namespace eyesim::journey
