// A client program's option change reaches the tracker through the exchange library's shared
// block: the tracker's frame thread adopts it and posts the window message of what changed to
// the window on top of its window stack. Tracker and client are separate processes sharing
// this test's own MORVANE_IPC_PREFIX.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "ChildProcess.h"
#include "OwnIpcPrefix.h"

namespace {

using namespace std::chrono_literals;
using platform::testing::besideThisProgram;
using platform::testing::ChildProcess;

class ClientOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string prefix = "t" + std::to_string(getpid()) + "_" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                               "_";
    setenv("MORVANE_IPC_PREFIX", platform::testing::runPrefixFollowedBy(prefix).c_str(), 1);
  }
  void TearDown() override { platform::testing::restoreRunPrefix(); }

  static std::string RunClient(const std::vector<std::string>& arguments) {
    ChildProcess client(besideThisProgram("vistrel_frame_peer"), arguments);
    const std::optional<std::string> answer = client.readLine(20s);
    client.finish();
    return answer.value_or("<no answer>");
  }
};

TEST_F(ClientOptionsTest, AClientsChangeIsAdoptedAndTheTopWindowGetsTheMessageOfWhatChanged) {
  ChildProcess tracker(besideThisProgram("vistrel_frame_peer"), {"tracker"});
  ASSERT_EQ(tracker.readLine(30s).value_or("<none>"), "ready");
  EXPECT_EQ(tracker.ask("options"), "options method 0 buttons 17 14 display 0");

  struct Case {
    std::vector<std::string> client;
    std::string message;  // empty: no message
    std::string options;
  };
  const Case cases[] = {
      {{"client", "method", "1"},
       "message 8 method 1 buttons 17 14 display 0",
       "options method 1 buttons 17 14 display 0"},
      {{"client", "buttons", "25", "20"},
       "message 7 method 1 buttons 25 20 display 0",
       "options method 1 buttons 25 20 display 0"},
      // Out of range from the client: clamped by the tracker, still a change of method.
      {{"client", "method", "9"},
       "message 8 method 2 buttons 25 20 display 0",
       "options method 2 buttons 25 20 display 0"},
      {{"client", "display", "1"}, "", "options method 2 buttons 25 20 display 1"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(RunClient(c.client), "done") << c.client[1];
    if (!c.message.empty()) {
      EXPECT_EQ(tracker.readLine(20s).value_or("<none>"), c.message) << c.client[1];
    }
    // The pull has run by the time a message came; without one, wait for the adoption.
    std::string options;
    for (int attempt = 0; attempt < 200; ++attempt) {
      options = tracker.ask("options");
      if (options == c.options) break;
      usleep(20'000);
    }
    EXPECT_EQ(options, c.options) << c.client[1];
  }
  EXPECT_FALSE(tracker.readLine(300ms).has_value()) << "no other message was posted";
  tracker.send("quit");
  EXPECT_EQ(tracker.finish(), 0);
}

}  // namespace
