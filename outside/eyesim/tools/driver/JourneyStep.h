// The outcome of one step of a gaze journey (a look, a dwell on a toolbar button, a wait for what
// the person's program received): whether it was done, and a report a person can read. A failed
// step's report names the step and what was awaited, so a journey's failure message says where the
// person got stuck and what was seen instead. Plain values; any thread.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>

namespace eyesim::journey {

using Clock = std::chrono::steady_clock;

class Step {
 public:
  static Step done(std::string report) { return Step(true, std::move(report)); }
  static Step failed(std::string report) { return Step(false, std::move(report)); }

  explicit operator bool() const { return ok_; }
  bool ok() const { return ok_; }
  // What was done, or, for a failed step, which step failed, what it waited for and what it saw.
  const std::string& report() const { return report_; }

 private:
  Step(bool ok, std::string report) : ok_(ok), report_(std::move(report)) {}
  bool ok_;
  std::string report_;
};

// Something the person (or the journey) can see, to know when a step is done: a description for
// the report ("the client received a right button press") and the check, asked every few tens of
// milliseconds until it answers yes or the step's time is up.
struct Sign {
  std::string what;
  std::function<bool()> seen;
};

// Asks `done` every `every` until it answers yes or `limit` passed; its last answer. `done` is not
// asked again once it said yes.
template <typename Done>
bool pollUntil(Done done, Clock::duration limit,
               Clock::duration every = std::chrono::milliseconds(50)) {
  const auto end = Clock::now() + limit;
  while (true) {
    if (done()) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(every);
  }
}

}  // namespace eyesim::journey
