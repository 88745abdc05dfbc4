// Window-manager commands on a real window under openbox: maximise and restore, minimise and
// restore, a move by the frame, a fixed-size window, the close request that never reaches the
// desktop or a panel, and the window's icon; and the same commands on a bare server.
#include "platform/x11/WindowCommands.h"

#include <gtest/gtest.h>

#include "PrivateXServer.h"
#include "TestWindow.h"
#include "platform/x11/ActiveWindow.h"
#include "platform/x11/WindowFrame.h"
#include "platform/x11/WindowIcon.h"
#include "platform/x11/WindowSearch.h"
#include "platform/x11/X11Display.h"

namespace platform {
namespace {

using std::chrono::seconds;

// Renders a rectangle for failure messages, or "(none)" when it is empty. For example, {{40, 60},
// {500, 320}} gives "(40, 60) 500 x 320".
std::string text(const std::optional<PixelRect>& r) {
  if (!r) return "(none)";
  return "(" + std::to_string(r->topLeft.xPix) + ", " + std::to_string(r->topLeft.yPix) + ") " +
         std::to_string(r->size.widthPix) + " x " + std::to_string(r->size.heightPix);
}

// display_ is declared before window_, so it is built first and window_ can use its connection. It
// is also destroyed after the window.
class WindowCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(display_.isOpen()) << "needs $DISPLAY";
    ASSERT_TRUE(window_.mapAndWait()) << "the test window was never shown";
    // Under openbox the window gets a frame; the test needs a window manager.
    ASSERT_TRUE(platform::testing::pollUntil(
        [&] {
          // A positive top extent means the window manager has put a title bar around the window.
          // A bare server reports zero extents, so SetUp fails there.
          const auto extents = frameExtentsOf(display_, window_.id());
          return extents && extents->topPix > 0;
        },
        std::chrono::seconds(5)))
        << "waited 5 s for the window manager to frame the window";
  }
  // Each call asks the server again. The lambdas below call it twice per poll, and both reads must
  // pass.
  std::optional<WindowState> state() { return windowStateOf(display_, window_.id()); }

  X11Display display_;
  x11test::TestWindow window_{display_.native()};
};

TEST_F(WindowCommandsTest, AMaximisedWindowCoversTheScreenAndRestoresToItsSize) {
  // The frame is kept so that the restore can be checked against the exact same rectangle.
  const auto before = windowFrameRect(display_, window_.id());
  ASSERT_TRUE(before);
  ASSERT_EQ(maximiseWindow(display_, window_.id()), X11Result::Ok);
  // The window manager acts asynchronously, so every check polls instead of reading once.
  ASSERT_TRUE(
      platform::testing::pollUntil([&] { return state() && state()->maximised; }, seconds(10)))
      << "waited 10 s for the window to be maximised";
  const PixelSize screen = *display_.screenSize();
  ASSERT_TRUE(platform::testing::pollUntil(
      [&] {
        const auto frame = windowFrameRect(display_, window_.id());
        return frame && frame->size == screen;
      },
      seconds(10)))
      << "waited 10 s for the maximised frame to cover the screen; it is "
      << text(windowFrameRect(display_, window_.id()));

  ASSERT_EQ(restoreWindow(display_, window_.id()), X11Result::Ok);
  EXPECT_TRUE(platform::testing::pollUntil(
      [&] {
        // The restore counts only when the maximised flag is cleared and the frame is back to its
        // earlier rectangle.
        return state() && !state()->maximised && windowFrameRect(display_, window_.id()) == before;
      },
      seconds(10)))
      << "waited 10 s for the window to return to " << text(before) << "; it is "
      << text(windowFrameRect(display_, window_.id()));
}

TEST_F(WindowCommandsTest, AMinimisedWindowIsShownAgainByARestore) {
  ASSERT_EQ(minimiseWindow(display_, window_.id()), X11Result::Ok);
  // The check requires both the window manager's minimised state and the server's view that the
  // window is not viewable.
  ASSERT_TRUE(platform::testing::pollUntil(
      [&] {
        const auto placement = windowPlacement(display_, window_.id());
        return state() && state()->minimised && placement && !placement->viewable;
      },
      seconds(10)))
      << "waited 10 s for the window to be minimised";
  ASSERT_EQ(restoreWindow(display_, window_.id()), X11Result::Ok);
  EXPECT_TRUE(platform::testing::pollUntil(
      [&] {
        const auto placement = windowPlacement(display_, window_.id());
        return state() && !state()->minimised && placement && placement->viewable;
      },
      seconds(10)))
      << "waited 10 s for the window to be shown again";
}

TEST_F(WindowCommandsTest, AWindowIsMovedAndSizedByItsFrame) {
  // The rectangle is meant for the whole frame, title bar included.
  const PixelRect wanted{{40, 60}, {500, 320}};
  ASSERT_EQ(moveResizeWindowFrame(display_, window_.id(), wanted), X11Result::Ok);
  EXPECT_TRUE(platform::testing::pollUntil(
      [&] { return windowFrameRect(display_, window_.id()) == wanted; }, seconds(10)))
      << "waited 10 s for the frame at " << text(wanted) << "; it is "
      << text(windowFrameRect(display_, window_.id()));
  const auto extents = frameExtentsOf(display_, window_.id());
  const auto client = windowPlacement(display_, window_.id());
  ASSERT_TRUE(extents && client);
  // The client area must sit inside the frame by the left and top extents. For example, extents of
  // left 1 and top 20 put the client at (41, 80).
  EXPECT_EQ(client->topLeft, (PixelPoint{40 + extents->leftPix, 60 + extents->topPix}))
      << "the title bar must lie inside the rectangle asked for";
}

TEST_F(WindowCommandsTest, OnlyAWindowOfVariableSizeCountsAsResizable) {
  ASSERT_TRUE(state());
  EXPECT_TRUE(state()->resizable);
  // The fixture's window has no size hints and counts as resizable. This one has a minimum equal
  // to its maximum, equal to its own 200 x 150 size. The hints are set before mapping, so they are
  // present when the window is managed.
  x11test::TestWindow fixed(display_.native());
  XSizeHints hints{};
  hints.flags = PMinSize | PMaxSize;
  hints.min_width = hints.max_width = 200;
  hints.min_height = hints.max_height = 150;
  XSetWMNormalHints(fixed.display(), fixed.id(), &hints);
  ASSERT_TRUE(fixed.mapAndWait());
  EXPECT_TRUE(platform::testing::pollUntil(
      [&] {
        const auto fixedState = windowStateOf(display_, fixed.id());
        return fixedState && !fixedState->resizable;
      },
      std::chrono::seconds(5)))
      << "waited 5 s for a fixed-size window to count as not resizable";
}

TEST_F(WindowCommandsTest, TheDesktopAPanelAndTheRootAreNeverAskedToClose) {
  for (const char* type : {"_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_DOCK"}) {
    x11test::TestWindow shell(display_.native());
    Atom deleteWindow = XInternAtom(shell.display(), "WM_DELETE_WINDOW", False);
    // Taking part in WM_DELETE_WINDOW means any close request that got through would arrive as a
    // ClientMessage that this test can see.
    XSetWMProtocols(shell.display(), shell.id(), &deleteWindow, 1);
    shell.setAtoms("_NET_WM_WINDOW_TYPE", {type});
    ASSERT_TRUE(shell.mapAndWait()) << type;
    // The command must refuse, and nothing may reach the window within 300 ms.
    EXPECT_EQ(requestWindowClose(display_, shell.id()), X11Result::Refused) << type;
    EXPECT_FALSE(shell.nextEvent(ClientMessage, std::chrono::milliseconds(300)))
        << "a close request reached the " << type << " window";
  }
  // The root window is refused as well, passed through the same WindowId type.
  EXPECT_EQ(requestWindowClose(display_, static_cast<WindowId>(display_.rootWindow())),
            X11Result::Refused);
}

TEST_F(WindowCommandsTest, TheLargestWellFormedIconIsTaken) {
  // Icons are (width, height, pixels...) one after the other.
  const auto icon = [](unsigned long w, unsigned long h, unsigned long pixel) {
    std::vector<unsigned long> items{w, h};
    items.insert(items.end(), w * h, pixel);
    return items;
  };
  const auto join = [](std::initializer_list<std::vector<unsigned long>> parts) {
    std::vector<unsigned long> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  // An 8 x 8 icon needs 66 items. Cutting it to 20 keeps its header and only 18 pixels.
  std::vector<unsigned long> cutShort = icon(8, 8, 0xff00ff00);
  cutShort.resize(20);
  const struct {
    const char* name;
    std::vector<unsigned long> items;  // empty: no property
    int expectedSide;                  // 0: no icon
    std::uint32_t expectedPixel;
  } cases[] = {
      {"no icon", {}, 0, 0},
      {"the larger of two", join({icon(2, 2, 0x80112233), icon(4, 4, 0xff445566)}), 4, 0xff445566},
      {"the larger comes first", join({icon(4, 4, 0xff445566), icon(2, 2, 0x80112233)}), 4,
       0xff445566},
      {"a cut-short icon after a whole one", join({icon(2, 2, 0x80112233), cutShort}), 2,
       0x80112233},
      {"only a cut-short icon", cutShort, 0, 0},
      {"an oversize header ends the list", join({icon(3, 3, 0xff000001), {5000, 5000, 1, 2}}), 3,
       0xff000001},
      {"a zero size", {0, 7, 1, 2, 3}, 0, 0},
      {"a header alone", {16}, 0, 0},
  };
  for (const auto& c : cases) {
    // A fresh window for each case, so no icon property carries over from the previous case.
    x11test::TestWindow window(display_.native());
    if (!c.items.empty()) {
      // The items are unsigned long, as Xlib expects for format-32 data, and the count is in
      // items, not bytes.
      XChangeProperty(window.display(), window.id(),
                      XInternAtom(window.display(), "_NET_WM_ICON", False), XA_CARDINAL, 32,
                      PropModeReplace, reinterpret_cast<const unsigned char*>(c.items.data()),
                      static_cast<int>(c.items.size()));
      XSync(window.display(), False);
    }
    const auto found = windowIconOf(display_, window.id());
    if (c.expectedSide == 0) {
      EXPECT_FALSE(found) << c.name;
      continue;
    }
    ASSERT_TRUE(found) << c.name;
    EXPECT_EQ(found->size, (PixelSize{c.expectedSide, c.expectedSide})) << c.name;
    // argb holds one value per pixel, side × side of them. Every pixel of an icon is the same, so
    // checking the first one identifies which icon was chosen.
    ASSERT_EQ(found->argb.size(), static_cast<std::size_t>(c.expectedSide * c.expectedSide))
        << c.name;
    EXPECT_EQ(found->argb.front(), c.expectedPixel) << c.name;
  }
}

// On a bare Xvfb no window manager runs. The extents are zero, the frame is the window itself,
// maximising fails and minimising unmaps the window.
TEST(WindowCommandsBareServerTest, WithoutAWindowManagerTheWindowItselfIsMovedAndUnmapped) {
  x11test::PrivateXServer server(640, 480);
  ASSERT_FALSE(server.name().empty()) << "the private Xvfb did not start: " << server.failure();
  X11Display display(server.name());
  ASSERT_TRUE(display.isOpen());
  x11test::TestWindow window(display.native());
  ASSERT_TRUE(window.mapAndWait());

  // FrameExtents{} is value-initialised, so the expected extents are all zero.
  EXPECT_EQ(frameExtentsOf(display, window.id()), FrameExtents{});
  const PixelRect wanted{{30, 20}, {300, 200}};
  ASSERT_EQ(moveResizeWindowFrame(display, window.id(), wanted), X11Result::Ok);
  // Read back at once without polling, unlike the framed tests above.
  EXPECT_EQ(windowFrameRect(display, window.id()), wanted);
  EXPECT_EQ(maximiseWindow(display, window.id()), X11Result::Failed)
      << "without a window manager nothing can maximise";

  ASSERT_EQ(minimiseWindow(display, window.id()), X11Result::Ok);
  const auto hidden = windowPlacement(display, window.id());
  ASSERT_TRUE(hidden);
  EXPECT_FALSE(hidden->viewable);

  // The id is kept before destroy(), because id() afterwards names no window.
  const WindowId gone = window.id();
  window.destroy();
  // Once the window is gone, every command reports NoSuchWindow and its state reads as empty.
  EXPECT_EQ(minimiseWindow(display, gone), X11Result::NoSuchWindow);
  EXPECT_EQ(restoreWindow(display, gone), X11Result::NoSuchWindow);
  EXPECT_EQ(moveResizeWindowFrame(display, gone, wanted), X11Result::NoSuchWindow);
  EXPECT_FALSE(windowStateOf(display, gone));
}

}  // namespace
}  // namespace platform
