// The active window: through the window manager under openbox, through the input focus on a
// bare server, and never through a window manager that has gone. The close request reaches the
// window under openbox and on a bare server alike.
#include "platform/x11/ActiveWindow.h"

#include <X11/Xatom.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "PrivateXServer.h"
#include "TestWindow.h"
#include "platform/x11/X11Display.h"

namespace platform {
namespace {

using std::chrono::milliseconds;

// Other tests on the display may activate their own windows at any time, so the request is
// repeated until the window is seen active.
bool becomesActive(X11Display& display, WindowId window) {
  int attempts = 0;
  return platform::testing::pollUntil(
      [&] {
        if (attempts++ % 50 == 0) {
          EXPECT_EQ(activateWindow(display, window), X11Result::Ok);
        }
        return activeWindow(display) == window;
      },
      std::chrono::seconds(10));
}

TEST(ActiveWindowTest, MakingAWindowActiveChangesTheWindowManagersActiveWindow) {
  X11Display display;
  ASSERT_TRUE(display.isOpen()) << "needs $DISPLAY";
  x11test::TestWindow first(display.native());
  x11test::TestWindow second(display.native());
  ASSERT_TRUE(first.mapAndWait());
  ASSERT_TRUE(second.mapAndWait());

  EXPECT_TRUE(becomesActive(display, first.id()));
  EXPECT_TRUE(becomesActive(display, second.id()));
  EXPECT_TRUE(becomesActive(display, first.id()));
}

TEST(ActiveWindowTest, AWindowThatIsGoneCannotBeMadeActive) {
  X11Display display;
  ASSERT_TRUE(display.isOpen()) << "needs $DISPLAY";
  x11test::TestWindow window(display.native());
  const WindowId id = window.id();
  window.destroy();
  EXPECT_EQ(activateWindow(display, id), X11Result::NoSuchWindow);
  EXPECT_EQ(activateWindow(display, kNoWindow), X11Result::NoSuchWindow);
}

// The windows the window manager manages (its _NET_CLIENT_LIST); empty when it lists none.
std::vector<Window> managedWindows(X11Display& display) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long bytesAfter = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display.native(), DefaultRootWindow(display.native()),
                     XInternAtom(display.native(), "_NET_CLIENT_LIST", False), 0, 4096, False,
                     XA_WINDOW, &type, &format, &count, &bytesAfter, &data);
  std::vector<Window> windows;
  if (data != nullptr && format == 32) {
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    windows.assign(items, items + count);
  }
  if (data != nullptr) XFree(data);
  return windows;
}

// Openbox leaves _NET_ACTIVE_WINDOW naming the last active window after it has gone, and the X
// server hands a gone window's id to the next program that connects: a new window of that id,
// not yet placed, would count as active and be measured where it does not stay.
TEST(ActiveWindowTest, AWindowThatHasGoneIsNoLongerActive) {
  X11Display display;
  ASSERT_TRUE(display.isOpen()) << "needs $DISPLAY";
  X11Display program;
  x11test::TestWindow window(program.native());
  const WindowId id = window.id();
  ASSERT_TRUE(window.mapAndWait());
  ASSERT_TRUE(becomesActive(display, id)) << "the window never became active";

  window.destroy();
  EXPECT_NE(activeWindow(display), id) << "the window is gone";
  EXPECT_TRUE(platform::testing::pollUntil(
      "the window manager to let go of the gone window",
      [&] {
        const std::vector<Window> managed = managedWindows(display);
        return std::find(managed.begin(), managed.end(), id) == managed.end();
      },
      std::chrono::seconds(10)));
  EXPECT_NE(activeWindow(display), id) << "the window manager let go of the window";
}

// Asks the window, which takes part in the WM_DELETE_WINDOW protocol, to close; true when it
// received the protocol's message.
bool closeRequestArrives(X11Display& display, x11test::TestWindow& window) {
  Atom deleteWindow = XInternAtom(window.display(), "WM_DELETE_WINDOW", False);
  XSetWMProtocols(window.display(), window.id(), &deleteWindow, 1);
  EXPECT_TRUE(window.mapAndWait());
  EXPECT_EQ(requestWindowClose(display, window.id()), X11Result::Ok);
  const auto event = window.nextEvent(ClientMessage, milliseconds(5000));
  if (!event) {
    ADD_FAILURE() << "waited 5 s for the close request to reach the window";
    return false;
  }
  return event->xclient.message_type == XInternAtom(window.display(), "WM_PROTOCOLS", False) &&
         static_cast<Atom>(event->xclient.data.l[0]) == deleteWindow;
}

TEST(ActiveWindowTest, TheWindowManagerPassesACloseRequestOnToTheWindow) {
  X11Display display;
  ASSERT_TRUE(display.isOpen()) << "needs $DISPLAY";
  x11test::TestWindow window(display.native());
  EXPECT_TRUE(closeRequestArrives(display, window));
  EXPECT_EQ(requestWindowClose(display, kNoWindow), X11Result::NoSuchWindow);
}

class BareServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(server_.name().empty()) << "Xvfb did not start";
    ASSERT_TRUE(display_.isOpen());
  }
  x11test::PrivateXServer server_{320, 240};
  X11Display display_{server_.name()};
};

TEST_F(BareServerTest, WithoutAWindowManagerTheFocusedTopLevelWindowIsActive) {
  x11test::TestWindow first(display_.native());
  x11test::TestWindow second(display_.native());
  x11test::TestWindow child(display_.native(), second.id());
  XMapWindow(display_.native(), child.id());
  ASSERT_TRUE(first.mapAndWait());
  ASSERT_TRUE(second.mapAndWait());
  EXPECT_EQ(activeWindow(display_), kNoWindow) << "focus on the root (PointerRoot)";

  ASSERT_EQ(activateWindow(display_, first.id()), X11Result::Ok);
  EXPECT_EQ(activeWindow(display_), first.id()) << "activation takes effect at once";

  XSetInputFocus(display_.native(), child.id(), RevertToParent, CurrentTime);
  XSync(display_.native(), False);
  EXPECT_EQ(activeWindow(display_), second.id()) << "focus on a child of a top-level window";
}

TEST_F(BareServerTest, WithoutAWindowManagerACloseRequestGoesToTheWindowItself) {
  x11test::TestWindow window(display_.native());
  EXPECT_TRUE(closeRequestArrives(display_, window));
}

TEST_F(BareServerTest, WithoutAWindowManagerAHiddenWindowCannotBeMadeActive) {
  x11test::TestWindow window(display_.native());
  EXPECT_EQ(activateWindow(display_, window.id()), X11Result::Failed);
}

TEST_F(BareServerTest, TheStalePropertiesOfAWindowManagerThatHasGoneAreIgnored) {
  x11test::TestWindow focused(display_.native());
  x11test::TestWindow claimedActive(display_.native());
  ASSERT_TRUE(focused.mapAndWait());
  const Window root = DefaultRootWindow(display_.native());
  {
    // What a window manager leaves on the root when it dies without cleaning up.
    x11test::TestWindow deadManager(display_.native());
    const Window check = deadManager.id();
    XChangeProperty(display_.native(), check,
                    XInternAtom(display_.native(), "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&check), 1);
    XChangeProperty(display_.native(), root,
                    XInternAtom(display_.native(), "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&check), 1);
    const Window active = claimedActive.id();
    // A window it manages carries WM_STATE (normal, no icon window).
    const Atom wmState = XInternAtom(display_.native(), "WM_STATE", False);
    const long normal[] = {NormalState, None};
    XChangeProperty(display_.native(), active, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(normal), 2);
    XChangeProperty(display_.native(), root,
                    XInternAtom(display_.native(), "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&active), 1);
    XSync(display_.native(), False);
    EXPECT_EQ(activeWindow(display_), claimedActive.id()) << "while the manager lives";
  }
  ASSERT_EQ(activateWindow(display_, focused.id()), X11Result::Ok);
  EXPECT_EQ(activeWindow(display_), focused.id());
}

}  // namespace
}  // namespace platform
