// Test support: the one wait of the tests for a condition that another thread, process or the X
// server brings about: the condition is asked again and again until it holds or a deadline
// passes. The assertion form names what was awaited and for how long when the deadline passed.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string_view>
#include <thread>

namespace platform::testing {

// Asks `done` every `every` until it answers yes (true) or `limit` has passed (false). `done` is
// not asked again once it said yes: what it found (a window, say) may be gone a moment later.
inline bool pollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
                      std::chrono::milliseconds every = std::chrono::milliseconds(20)) {
  const auto giveUp = std::chrono::steady_clock::now() + limit;
  while (true) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(every);
  }
}

// The same as an assertion: fails saying "waited <limit> ms for <awaited>".
inline ::testing::AssertionResult pollUntil(
    std::string_view awaited, const std::function<bool()>& done, std::chrono::milliseconds limit,
    std::chrono::milliseconds every = std::chrono::milliseconds(20)) {
  if (pollUntil(done, limit, every)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "waited " << limit.count() << " ms for " << awaited;
}

}  // namespace platform::testing
