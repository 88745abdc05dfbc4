// Tests of the restart loop: exit code 12 runs another pass in the same process, from a clean
// state, and any other code ends the loop as the program's exit code.
#include "RestartLoop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <vector>

#include "PassResets.h"
#include "RavixExitCodes.h"
#include "ShellGlobals.h"
#include "ToolbarPassState.h"

namespace ravix {
namespace {

TEST(RestartLoopTest, ExitCodeTwelveRunsAnotherPassAndOtherCodesEndTheProgram) {
  for (int lastCode : {0, 3, 4, 5}) {
    std::vector<int> codes = {12, 12, lastCode};
    std::vector<bool> restartedFlags;
    const int result = runRestartLoop([&](bool restarted) {
      restartedFlags.push_back(restarted);
      const int code = codes[restartedFlags.size() - 1];
      return code;
    });
    EXPECT_EQ(result, lastCode);
    EXPECT_EQ(restartedFlags, (std::vector<bool>{false, true, true})) << "last code " << lastCode;
  }
}

TEST(RestartLoopTest, ASecondPassRunsAFreshApplicationFromACleanState) {
  static int commandedValue = 0;  // a process-wide static of the program, reset per pass
  registerPassReset([] { commandedValue = 0; });

  struct Seen {
    int commandedValue;
    bool partialIntegration;
    bool verboseLogging;
  };
  std::vector<Seen> seen;
  const int result = runRestartLoop([&](bool restarted) {
    seen.push_back({commandedValue, partialIntegration, verboseLogging});
    commandedValue = 42;
    partialIntegration = false;
    verboseLogging = true;
    int argc = 1;
    char name[] = "Ravix";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    const int requested = restarted ? 0 : static_cast<int>(RavixExitCode::Restart);
    QTimer::singleShot(0, &application, [requested] { QCoreApplication::exit(requested); });
    // A loop that never ended would hang the test: a watchdog ends it with a code that fails.
    QTimer::singleShot(30'000, &application, [] { QCoreApplication::exit(99); });
    return application.exec();
  });
  EXPECT_EQ(result, 0) << "99: the event loop of a pass did not end";
  ASSERT_EQ(seen.size(), 2u);
  for (const Seen& pass : seen) {
    EXPECT_EQ(pass.commandedValue, 0);
    EXPECT_TRUE(pass.partialIntegration);
    EXPECT_FALSE(pass.verboseLogging);
  }
}

TEST(RestartLoopTest, TheToolbarButtonsSharedStateStartsAfreshOnEveryPass) {
  registerFrontEndPassResets();

  std::vector<ToolbarPassState> seen;
  const int result = runRestartLoop([&](bool restarted) {
    seen.push_back(toolbarPassState());
    // What a pass leaves behind: locked kinds, help mode, the first settings read done.
    ToolbarPassState& state = toolbarPassState();
    state.leftClickState = 2;
    state.zoomClickState = 1;
    state.helpMode = true;
    state.storedLeftClickLock = true;
    state.firstLeftClickSettingsRead = false;
    return restarted ? 0 : static_cast<int>(RavixExitCode::Restart);
  });
  EXPECT_EQ(result, 0);
  ASSERT_EQ(seen.size(), 2u);
  const ToolbarPassState fresh;
  for (const ToolbarPassState& pass : seen) {
    EXPECT_EQ(pass.leftClickState, fresh.leftClickState);
    EXPECT_EQ(pass.zoomClickState, fresh.zoomClickState);
    EXPECT_EQ(pass.helpMode, fresh.helpMode);
    EXPECT_EQ(pass.storedLeftClickLock, fresh.storedLeftClickLock);
    EXPECT_TRUE(pass.firstLeftClickSettingsRead) << "the left click's first read is per pass";
  }
}

}  // namespace
}  // namespace ravix
