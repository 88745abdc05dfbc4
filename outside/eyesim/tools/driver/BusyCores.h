// A busy machine, as a person's may be: this process, and every program it starts from then on,
// kept to two of the cores it may run on, which four busy loops share with them. The object's end
// stops the loops and gives the process its cores back; should the process end first (a crash, a
// test's time-out), the loops end with it.
#pragma once

#include <sched.h>

#include <QProcess>
#include <memory>
#include <string>
#include <vector>

namespace eyesim::journey {

class BusyCores {
 public:
  BusyCores(int cores = 2, int loops = 4);
  ~BusyCores();
  BusyCores(const BusyCores&) = delete;
  BusyCores& operator=(const BusyCores&) = delete;

  // Whether the cores were taken and every loop runs; else why not.
  bool ok(std::string* whyNot) const;
  // "cores 2,3 shared with 4 busy loops, load 12.3 9.8 7.1" (the load of /proc/loadavg now).
  std::string describe() const;

 private:
  cpu_set_t before_{};
  bool kept_ = false;
  std::string cores_;
  std::string problem_;
  std::vector<std::unique_ptr<QProcess>> loops_;
};

}  // namespace eyesim::journey
