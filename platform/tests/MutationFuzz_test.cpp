// The tests' own fuzz runs feed other inputs on every run, and a failing run can be replayed:
// its report names the seed, and that seed in MORVANE_FUZZ_SEED feeds the same inputs again.
#include "MutationFuzz.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ScopedEnvironment.h"

namespace platform::testing {
namespace {

const std::vector<std::string> kSeeds = {"[Section]\nkey=value\n", "<LINES>3</LINES>"};

// The inputs a run feeds after its seeds, up to `count` of them.
std::vector<std::string> FedInputs(std::size_t count) {
  std::vector<std::string> fed;
  RunMutationFuzz(
      kSeeds,
      [&](std::string_view input) {
        fed.emplace_back(input);
        return std::string();
      },
      {.maxInputs = count});
  fed.erase(fed.begin(), fed.begin() + static_cast<std::ptrdiff_t>(kSeeds.size()));
  return fed;
}

// The report of a run that fails on its `failAt`th mutated input.
std::string FailingReport(std::size_t failAt) {
  std::size_t calls = 0;
  return RunMutationFuzz(kSeeds, [&](std::string_view) {
    return ++calls == kSeeds.size() + failAt ? std::string("wrong") : std::string();
  });
}

TEST(MutationFuzzTest, EveryRunFeedsOtherInputs) {
  ScopedEnvironment environment;
  environment.set("MORVANE_FUZZ_SEED", nullptr);
  const std::vector<std::string> first = FedInputs(64);
  const std::vector<std::string> second = FedInputs(64);
  ASSERT_EQ(first.size(), 64u);
  EXPECT_NE(first, second) << "two runs fed the same 64 inputs";
}

TEST(MutationFuzzTest, AFailureNamesItsSeedAndThatSeedReplaysIt) {
  ScopedEnvironment environment;
  environment.set(kFuzzSeedVariable, nullptr);
  const std::string report = FailingReport(100);
  const std::string::size_type at = report.find("MORVANE_FUZZ_SEED=");
  ASSERT_NE(at, std::string::npos) << report;
  const std::string seed = report.substr(at + 18, report.find(' ', at) - at - 18);
  ASSERT_FALSE(seed.empty()) << report;

  environment.set(kFuzzSeedVariable, seed.c_str());
  EXPECT_EQ(FailingReport(100), report) << "the named seed fed other inputs";
  EXPECT_EQ(FedInputs(64), FedInputs(64));
}

TEST(MutationFuzzTest, ASeedVariableThatHoldsNoNumberFailsTheRun) {
  ScopedEnvironment environment;
  for (const char* value : {"abc", "12x", "-1", "4294967296"}) {
    environment.set(kFuzzSeedVariable, value);
    EXPECT_EQ(RunMutationFuzz(kSeeds, [](std::string_view) { return std::string(); }),
              std::string("MORVANE_FUZZ_SEED=\"") + value +
                  "\" is not a seed (a number from 0 to 4294967295)");
  }
}

}  // namespace
}  // namespace platform::testing
