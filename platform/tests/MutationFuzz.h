// Test support: a short fuzz run of a reader inside an ordinary test. Inputs grow from valid
// seed files by byte flips, insertions, deletions, repeats, splices of two inputs and hostile
// values written over a few bytes (NaN, infinities, INT_MIN/INT_MAX, huge exponents, "..", "/",
// NUL). The sanitizer build runs the same tests, so a read out of bounds, an undefined cast or a
// leak in a reader fails there.
//
// Each run draws a fresh random seed, so every test run feeds the reader other inputs; a
// failure names its seed, and the variable kFuzzSeedVariable set to that number feeds the same
// inputs again.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::testing {

// Environment variable that replays a run: its decimal seed replaces the fresh one.
inline constexpr const char* kFuzzSeedVariable = "MORVANE_FUZZ_SEED";

struct FuzzRun {
  // The same seed gives the same inputs. Unset: kFuzzSeedVariable when set, else a fresh one.
  std::optional<std::uint32_t> seed = std::nullopt;
  std::size_t maxInputs = 200'000;         // stops after this many inputs,
  std::chrono::milliseconds budget{2000};  // or after this long, whichever comes first
  std::size_t maxBytes = 1 << 16;          // inputs never grow past this
};

// Feeds check first every seed, then mutated inputs. check returns an empty text when the
// reader behaved, or what was wrong; the run stops at the first wrong input. Returns that text
// with the input's size, a printable head of it and the run's seed (as "MORVANE_FUZZ_SEED=<n>
// replays it"), or empty when every input passed. A kFuzzSeedVariable that holds no number
// fails the run with a text that says so.
std::string RunMutationFuzz(const std::vector<std::string>& seeds,
                            const std::function<std::string(std::string_view input)>& check,
                            const FuzzRun& run = {});

}  // namespace platform::testing
