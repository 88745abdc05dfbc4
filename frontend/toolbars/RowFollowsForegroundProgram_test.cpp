// A row tied to a program in the layout (written with ".exe", as layouts for the original
// system are) comes and goes as the foreground program changes between two real X clients.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

#include "ChildProcess.h"
#include "RavixToolbarRow.h"
#include "ToolbarManagerForTesting.h"
#include "platform/x11/ActiveWindow.h"
#include "platform/x11/ForegroundProgram.h"
#include "platform/x11/X11Display.h"

namespace ravix {
namespace {

using platform::testing::ChildProcess;
using std::chrono::seconds;

platform::WindowId windowOf(ChildProcess& client) {
  const auto line = client.readLine(seconds(10));
  return line ? static_cast<platform::WindowId>(std::stoul(*line)) : platform::kNoWindow;
}

// Activates `window` until it is the active window (other tests on the display activate their
// own), then hands the foreground program's name to the row, as the foreground check does. The
// window manager may still be busy with a window it mapped a moment ago and give that one the
// focus: the name counts only once the window has stayed in front for a while, and is still in
// front after the name was read.
bool bringToFrontAndTell(platform::X11Display& display, platform::WindowId window,
                         RavixToolbarRow& row) {
  constexpr qint64 kSteadyMs = 150;
  QDeadlineTimer deadline(10000);
  QElapsedTimer inFront;
  int attempts = 0;
  while (!deadline.hasExpired()) {
    if (attempts++ % 50 == 0) platform::activateWindow(display, window);
    if (platform::activeWindow(display) != window) {
      inFront.invalidate();
    } else if (!inFront.isValid()) {
      inFront.start();
    } else if (inFront.elapsed() >= kSteadyMs) {
      const std::string program = platform::foregroundProgramName(display);
      if (platform::activeWindow(display) == window) {
        row.handleProcessChange(QString::fromStdString(program));
        return true;
      }
      inFront.invalidate();
    }
    QThread::msleep(10);
  }
  return false;
}

TEST(RowFollowsForegroundProgramTest, ARowTiedToAProgramShowsOnlyWhileThatProgramIsInFront) {
  ensureTestApplication();
  platform::X11Display display;
  ASSERT_TRUE(display.isOpen()) << "needs $DISPLAY";
  ChildProcess editor(platform::testing::besideThisProgram("platform_x11_foreground_client_one"),
                      {});
  ChildProcess other(platform::testing::besideThisProgram("platform_x11_foreground_client_two"),
                     {});
  const platform::WindowId editorWindow = windowOf(editor);
  const platform::WindowId otherWindow = windowOf(other);
  ASSERT_NE(editorWindow, platform::kNoWindow) << "the first client showed no window";
  ASSERT_NE(otherWindow, platform::kNoWindow) << "the second client showed no window";

  RavixToolbarRow row;
  row.addProcessName(QStringLiteral("Platform_X11_Foreground_Client_One.exe"));
  QSignalSpy changes(&row, &RavixToolbarRow::rowDefineChange);

  ASSERT_TRUE(bringToFrontAndTell(display, otherWindow, row)) << "the second client never active";
  EXPECT_FALSE(row.isDefined()) << "the row shows for another program";
  ASSERT_TRUE(bringToFrontAndTell(display, editorWindow, row)) << "the first client never active";
  EXPECT_TRUE(row.isDefined()) << "the row does not show for its own program";
  ASSERT_TRUE(bringToFrontAndTell(display, otherWindow, row)) << "the second client never active";
  EXPECT_FALSE(row.isDefined());
  EXPECT_EQ(changes.count(), 3);
}

}  // namespace
}  // namespace ravix
