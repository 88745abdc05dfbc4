// The mutation loop of the in-test fuzz runs.
#include "MutationFuzz.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

namespace platform::testing {
namespace {

// Byte patterns that break careless readers, written over an input at a random place.
std::vector<std::string> HostileTokens() {
  std::vector<std::string> tokens = {
      "nan",    "NaN",    "-nan",       "inf",         "-inf",       "1e999",
      "-1e999", "1e-400", "2147483647", "-2147483648", "4294967295", "9223372036854775808",
      "-1",     "0",      "..",         "/",           "../..",      std::string(1, '\0'),
      "\n",     "\r\n",   "[",          "]",           "=",          "<",
      ">",      "\"",     "%s%n",       "\xff\xfe",
  };
  // Appends the raw bytes of `value` in the machine's byte order: four for an int32_t, eight for a
  // double.
  auto binary = [&](const auto value) {
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    tokens.push_back(bytes);
  };
  binary(std::numeric_limits<double>::quiet_NaN());
  binary(std::numeric_limits<double>::infinity());
  binary(-std::numeric_limits<double>::infinity());
  binary(std::numeric_limits<double>::max());
  binary(std::numeric_limits<double>::denorm_min());
  binary(std::numeric_limits<std::int32_t>::min());
  binary(std::numeric_limits<std::int32_t>::max());
  binary(std::int32_t{-1});
  binary(std::numeric_limits<std::uint32_t>::max());
  binary(std::numeric_limits<std::int64_t>::min());
  binary(std::uint16_t{0xffff});
  return tokens;
}

// Shows at most the first 96 bytes. Printable ASCII stays as it is, except the backslash. Every
// other byte becomes \xHH, so newline shows as \x0a and a backslash as \x5c, and the report stays
// unambiguous.
std::string Printable(std::string_view input) {
  std::string out;
  for (const char c : input.substr(0, 96)) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f && c != '\\') {
      out += c;
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return out;
}

// Every choice comes from random_, so one seed and one corpus always give the same inputs. That is
// what replaying through the seed variable relies on.
class Mutator {
 public:
  Mutator(std::uint32_t seed, std::size_t maxBytes) : random_(seed), maxBytes_(maxBytes) {}

  // The corpus must not be empty, since Below(0) gives 0 and corpus[0] would not exist. The
  // truncation keeps each input within maxBytes_.
  std::string Mutate(const std::vector<std::string>& corpus) {
    std::string input = corpus[Below(corpus.size())];
    const std::size_t steps = 1 + Below(4);
    for (std::size_t i = 0; i < steps; ++i) Step(input, corpus);
    if (input.size() > maxBytes_) input.resize(maxBytes_);
    return input;
  }

 private:
  // Uniform in 0 to n − 1. It gives 0 for n == 0 so that callers on an empty input still get a
  // position.
  std::size_t Below(std::size_t n) {
    return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }

  void Step(std::string& input, const std::vector<std::string>& corpus) {
    // `at` runs from 0 to size, so insertion at the very end is possible. The cases that need a
    // byte at `at` test at < size first.
    const std::size_t at = Below(input.size() + 1);
    switch (Below(7)) {
      case 0:  // flip bits of a byte
        // XOR with 1 to 255, never 0, so the chosen byte always changes.
        if (!input.empty()) input[Below(input.size())] ^= static_cast<char>(1 + Below(255));
        break;
      case 1:  // insert random bytes
        for (std::size_t n = 1 + Below(8); n > 0; --n) {
          input.insert(at, 1, static_cast<char>(Below(256)));
        }
        break;
      case 2:  // delete a run
        if (at < input.size())
          input.erase(at, 1 + Below(std::min<std::size_t>(64, input.size() - at)));
        break;
      case 3: {  // repeat a run
        if (at >= input.size()) break;
        // substr stops at the end of the input, so the run may be shorter than asked.
        const std::string run = input.substr(at, 1 + Below(64));
        input.insert(at, run);
        break;
      }
      case 4: {  // splice: the head of this input and the tail of another
        const std::string& other = corpus[Below(corpus.size())];
        // The other input's tail starts anywhere from 0 to its size, so the tail may be empty.
        input = input.substr(0, at) + other.substr(Below(other.size() + 1));
        break;
      }
      case 5:  // cut short
        input.resize(at);
        break;
      default: {  // a hostile token over or into the input
        const std::string& token = tokens_[Below(tokens_.size())];
        // The token overwrites only when it fits inside the input; otherwise it is inserted.
        if (Below(2) == 0 && at + token.size() <= input.size()) {
          input.replace(at, token.size(), token);
        } else {
          input.insert(at, token);
        }
        break;
      }
    }
  }

  std::mt19937 random_;
  std::size_t maxBytes_;
  std::vector<std::string> tokens_ = HostileTokens();
};

// The run's seed: the caller's, else the replay variable's, else a fresh one; std::nullopt when
// the variable holds no number.
std::optional<std::uint32_t> RunSeed(const FuzzRun& run) {
  if (run.seed) return run.seed;
  const char* replay = std::getenv(kFuzzSeedVariable);
  // An unset or empty variable means a fresh random seed.
  if (replay == nullptr || replay[0] == '\0') return std::random_device{}();
  std::uint32_t seed = 0;
  const char* end = replay + std::strlen(replay);
  // from_chars refuses signs, spaces and values over 32 bits. `stop != end` refuses trailing text
  // such as "12x".
  const auto [stop, error] = std::from_chars(replay, end, seed);
  if (error != std::errc() || stop != end) return std::nullopt;
  return seed;
}

}  // namespace

// Returns an empty string when every input passes. Otherwise it returns the first problem, with
// the input and the seed that replays it.
std::string RunMutationFuzz(const std::vector<std::string>& seeds,
                            const std::function<std::string(std::string_view input)>& check,
                            const FuzzRun& run) {
  const std::optional<std::uint32_t> runSeed = RunSeed(run);
  if (!runSeed) {
    // getenv cannot be null here: RunSeed gives nullopt only for a variable that is set and not
    // empty.
    return std::string(kFuzzSeedVariable) + "=\"" + std::getenv(kFuzzSeedVariable) +
           "\" is not a seed (a number from 0 to 4294967295)";
  }
  const auto report = [&](const std::string& problem, std::string_view input) {
    return problem + " (input of " + std::to_string(input.size()) + " bytes: \"" +
           Printable(input) + "\"; " + kFuzzSeedVariable + "=" + std::to_string(*runSeed) +
           " replays it)";
  };
  std::vector<std::string> corpus = seeds;
  // With no seeds the corpus starts with one empty input, so Mutate always has something to pick.
  if (corpus.empty()) corpus.emplace_back();
  // The seeds are checked as they stand before any mutation.
  for (const std::string& seed : corpus) {
    if (std::string problem = check(seed); !problem.empty()) return report(problem, seed);
  }
  Mutator mutator(*runSeed, run.maxBytes);
  const auto end = std::chrono::steady_clock::now() + run.budget;
  for (std::size_t i = 0; i < run.maxInputs; ++i) {
    // The clock is read only once every 64 inputs, so the run may pass its budget by up to 63
    // inputs. Whichever limit comes first ends the run.
    if ((i & 63) == 0 && std::chrono::steady_clock::now() > end) break;
    std::string input = mutator.Mutate(corpus);
    if (std::string problem = check(input); !problem.empty()) return report(problem, input);
    // Keep some mutants as further starting points, so mutations stack up over the run.
    if ((i & 255) == 0 && corpus.size() < 256) corpus.push_back(std::move(input));
  }
  return {};
}

}  // namespace platform::testing
