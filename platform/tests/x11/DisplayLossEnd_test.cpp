// The end without a display of a Qt program is taken only when Qt's own connection broke: a
// program whose connection to another display breaks (that server ended) goes on, and an exit it
// makes later, while the end is still armed, stays an ordinary one with its own exit code. A real
// Qt program on the test's display, with a connection to a private Xvfb that the test ends.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <optional>
#include <string>

#include "ChildProcess.h"
#include "PrivateXServer.h"
#include "ScopedEnvironment.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

TEST(DisplayLossEndTest, AnotherConnectionThatBreaksLeavesAnOrdinaryExitOrdinary) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs $DISPLAY for Qt's own connection";
  x11test::PrivateXServer other(320, 240);
  ASSERT_FALSE(other.name().empty()) << other.failure();
  testing::ScopedEnvironment environment;
  environment.set("QT_QPA_PLATFORM", "xcb");
  testing::ChildProcess program(testing::besideThisProgram("platform_display_loss_end_program"),
                                {other.name()});
  ASSERT_EQ(program.readLine(30s), std::optional<std::string>("ready"))
      << "waited 30 s for the program to connect to both displays";
  EXPECT_EQ(program.ask("look"), "the other connection stands");
  ASSERT_TRUE(other.end()) << "waited 10 s for the other X server to end";
  EXPECT_EQ(program.ask("look"), "the other connection broke");
  EXPECT_EQ(program.finish(30s), 0) << "an ordinary exit after another connection broke";
}

}  // namespace
}  // namespace platform
