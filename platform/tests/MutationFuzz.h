// Test support: a short, repeatable fuzz run of a reader inside an ordinary test. Inputs grow
// from valid seed files by byte flips, insertions, deletions, repeats, splices of two inputs and
// hostile values written over a few bytes (NaN, infinities, INT_MIN/INT_MAX, huge exponents,
// "..", "/", NUL). The sanitizer build runs the same tests, so a read out of bounds, an
// undefined cast or a leak in a reader fails there.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::testing {

struct FuzzRun {
  std::uint32_t seed = 1;                  // the same seed gives the same inputs
  std::size_t maxInputs = 200'000;         // stops after this many inputs,
  std::chrono::milliseconds budget{2000};  // or after this long, whichever comes first
  std::size_t maxBytes = 1 << 16;          // inputs never grow past this
};

// Feeds check first every seed, then mutated inputs. check returns an empty text when the
// reader behaved, or what was wrong; the run stops at the first wrong input. Returns that text
// with the input's size and a printable head of it, or empty when every input passed.
std::string RunMutationFuzz(const std::vector<std::string>& seeds,
                            const std::function<std::string(std::string_view input)>& check,
                            const FuzzRun& run = {});

}  // namespace platform::testing
