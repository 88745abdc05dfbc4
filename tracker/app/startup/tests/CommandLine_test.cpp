// The tracker's command line: -s, -h and -p n, compared whole, in either case.
#include "CommandLine.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

TEST(CommandLineTest, SwitchesAndTheWaitAreReadInOrder) {
  struct Case {
    std::vector<std::string> arguments;
    bool startDisabled;
    bool hidden;
    std::vector<int> sleepsMs;
  };
  const Case cases[] = {
      {{"-p", "1500", "-h"}, false, true, {1500}},  // the number itself has no effect
      {{"-h", "-p"}, false, true, {}},              // -p as the last argument waits not at all
      {{"-S", "-H"}, true, true, {}},
      {{"-P", "20", "-P", "30"}, false, false, {20, 30}},
      {{"-p", "abc", "-s"}, true, false, {}},
      {{"-p", "-s"}, true, false, {}},  // "-s" follows -p: no wait, and it is still scanned
      {{"-sh", "s", "--h", "-p1500"}, false, false, {}},
      // Numbers beyond the int range saturate, as a careful integer conversion does.
      {{"-p", "2147483648"}, false, false, {2147483647}},
      {{"-p", "99999999999999999999999"}, false, false, {2147483647}},
      {{"-p", "-99999999999999999999999"}, false, false, {}},
      {{"-p", " 25ms"}, false, false, {25}},
  };
  for (const Case& c : cases) {
    std::vector<int> sleeps;
    const CommandLineOptions options =
        ScanCommandLine(c.arguments, [&](int milliseconds) { sleeps.push_back(milliseconds); });
    const std::string name = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(options.startDisabled, c.startDisabled) << name;
    EXPECT_EQ(options.hidden, c.hidden) << name;
    EXPECT_EQ(sleeps, c.sleepsMs) << name;
  }
}

}  // namespace
}  // namespace vistrel
