// Finding windows by title under the window manager: the application's own window is found
// inside its frame, by either title property, and nothing is found for a title nobody has; and
// the tests' check of which window a click at a point reaches.
#include "platform/x11/WindowSearch.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "TestWindow.h"
// After Xlib (TestWindow.h).
#include <X11/extensions/Xfixes.h>

#include "WindowUnderPoint.h"
#include "platform/x11/X11Display.h"

namespace platform {
namespace {

class WindowSearchTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(display_.isOpen()) << "needs $DISPLAY"; }
  X11Display display_;
};

std::string latin1(const std::string& utf8) {
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c == 0xC3 && i + 1 < utf8.size()) {
      bytes.push_back(static_cast<char>(0xC0 | (static_cast<unsigned char>(utf8[++i]) & 0x3F)));
    } else {
      bytes.push_back(static_cast<char>(c));
    }
  }
  return bytes;
}

TEST_F(WindowSearchTest, AWindowIsFoundByTheTitleItShows) {
  enum class Legacy { kNone, kSameTitle, kOlderTitle };
  const struct {
    const char* what;
    bool netName;   // _NET_WM_NAME (UTF-8) holds the title
    Legacy legacy;  // what WM_NAME (Latin-1) holds
    bool mapped;    // shown, and so framed by the window manager
  } cases[] = {
      {"_NET_WM_NAME, inside a frame", true, Legacy::kNone, true},
      {"only a Latin-1 WM_NAME, inside a frame", false, Legacy::kSameTitle, true},
      {"_NET_WM_NAME over an older WM_NAME", true, Legacy::kOlderTitle, true},
      {"never shown", true, Legacy::kNone, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string title = x11test::uniqueTitle("Größe");
    const std::string olderTitle = "older " + title;
    x11test::TestWindow window(display_.native());
    if (c.netName) window.setText("_NET_WM_NAME", "UTF8_STRING", title);
    if (c.legacy != Legacy::kNone) {
      window.setText("WM_NAME", "STRING",
                     latin1(c.legacy == Legacy::kSameTitle ? title : olderTitle));
    }
    if (c.mapped) {
      ASSERT_TRUE(window.mapAndWait());
    }

    EXPECT_EQ(findTopLevelWindowByTitle(display_, title), window.id());
    EXPECT_EQ(windowTitle(display_, window.id()), title);
    if (c.legacy == Legacy::kOlderTitle) {
      EXPECT_EQ(findTopLevelWindowByTitle(display_, olderTitle), kNoWindow);
    }
  }
}

TEST_F(WindowSearchTest, AWindowsPlacementIsItsScreenRectangleOnceItIsShown) {
  x11test::TestWindow window(display_.native());
  x11test::TestWindow child(display_.native(), window.id());  // at (100, 100) in its parent
  auto placement = windowPlacement(display_, child.id());
  ASSERT_TRUE(placement.has_value());
  EXPECT_FALSE(placement->viewable) << "not mapped yet";
  EXPECT_EQ(placement->size, (PixelSize{200, 150}));
  ASSERT_TRUE(window.mapAndWait());
  ASSERT_TRUE(child.mapAndWait());

  const auto parent = windowPlacement(display_, window.id());
  placement = windowPlacement(display_, child.id());
  ASSERT_TRUE(parent.has_value() && placement.has_value());
  EXPECT_TRUE(placement->viewable);
  EXPECT_EQ(placement->topLeft,
            (PixelPoint{parent->topLeft.xPix + 100, parent->topLeft.yPix + 100}))
      << "screen coordinates, wherever the window manager put the parent";
  child.destroy();
  EXPECT_FALSE(windowPlacement(display_, child.id()).has_value()) << "a destroyed window";
}

TEST_F(WindowSearchTest, NoWindowIsFoundForATitleNobodyHas) {
  const std::string title = x11test::uniqueTitle("absent");
  x11test::TestWindow window(display_.native());
  window.setText("_NET_WM_NAME", "UTF8_STRING", title);
  ASSERT_TRUE(window.mapAndWait());
  EXPECT_EQ(findTopLevelWindowByTitle(display_, title + " "), kNoWindow) << "a longer title";
  EXPECT_EQ(findTopLevelWindowByTitle(display_, title.substr(0, title.size() - 1)), kNoWindow)
      << "a prefix";
  window.destroy();
  EXPECT_EQ(findTopLevelWindowByTitle(display_, title), kNoWindow) << "a destroyed window";
}

TEST_F(WindowSearchTest, ChildWindowsAreNotTopLevelWindows) {
  const std::string title = x11test::uniqueTitle("child");
  x11test::TestWindow parent(display_.native());
  x11test::TestWindow child(display_.native(), parent.id());
  child.setText("_NET_WM_NAME", "UTF8_STRING", title);
  XMapWindow(display_.native(), child.id());
  ASSERT_TRUE(parent.mapAndWait());
  EXPECT_EQ(findTopLevelWindowByTitle(display_, title), kNoWindow);
  const auto windows = topLevelWindows(display_);
  EXPECT_NE(std::find(windows.begin(), windows.end(), parent.id()), windows.end());
  EXPECT_EQ(std::find(windows.begin(), windows.end(), child.id()), windows.end());
}

// A window that the window manager leaves alone where it is put (a menu, a tooltip, another
// test's overlay) covers a managed window; the check names it, and once it is gone the managed
// window is on top again.
TEST_F(WindowSearchTest, TheWindowOnTopAtAPointIsTheOneAClickThereReaches) {
  using namespace std::chrono_literals;
  x11test::TestWindow managed(display_.native());
  ASSERT_TRUE(managed.mapAndWait());
  const auto placement = windowPlacement(display_, managed.id());
  ASSERT_TRUE(placement.has_value());
  const PixelPoint centre{placement->topLeft.xPix + placement->size.widthPix / 2,
                          placement->topLeft.yPix + placement->size.heightPix / 2};
  EXPECT_EQ(x11test::waitUntilOnTopAt(display_, managed.id(), centre, 5s), "")
      << "a managed window is found through its frame";
  EXPECT_EQ(x11test::topLevelWindowAt(display_, centre), managed.id());

  const std::string title = x11test::uniqueTitle("cover");
  XSetWindowAttributes unmanaged{};
  unmanaged.override_redirect = True;
  const Window cover = XCreateWindow(display_.native(), display_.rootWindow(), centre.xPix - 5,
                                     centre.yPix - 5, 10, 10, 0, CopyFromParent, InputOutput,
                                     CopyFromParent, CWOverrideRedirect, &unmanaged);
  XStoreName(display_.native(), cover, title.c_str());
  XMapRaised(display_.native(), cover);
  XSync(display_.native(), False);
  EXPECT_FALSE(x11test::windowIsOnTopAt(display_, managed.id(), centre));
  EXPECT_EQ(x11test::topLevelWindowAt(display_, centre), cover);
  const std::string covered = x11test::waitUntilOnTopAt(display_, managed.id(), centre, 50ms);
  EXPECT_NE(covered.find("\"" + title + "\" covers (" + std::to_string(centre.xPix)),
            std::string::npos)
      << covered;
  EXPECT_TRUE(x11test::windowIsOnTopAt(display_, managed.id(), {centre.xPix + 6, centre.yPix}))
      << "beside the small window";

  XDestroyWindow(display_.native(), cover);
  XSync(display_.native(), False);
  EXPECT_TRUE(x11test::windowIsOnTopAt(display_, managed.id(), centre));

  // An overlay that takes no input there (a dwell's ring, a notice shown through) is looked
  // through, as a click there goes through it.
  const Window overlay = XCreateWindow(display_.native(), display_.rootWindow(), centre.xPix - 20,
                                       centre.yPix - 20, 40, 40, 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWOverrideRedirect, &unmanaged);
  const XserverRegion nothing = XFixesCreateRegion(display_.native(), nullptr, 0);
  constexpr int kInputShape = 2;  // ShapeInput
  XFixesSetWindowShapeRegion(display_.native(), overlay, kInputShape, 0, 0, nothing);
  XFixesDestroyRegion(display_.native(), nothing);
  XMapRaised(display_.native(), overlay);
  XSync(display_.native(), False);
  EXPECT_TRUE(x11test::windowIsOnTopAt(display_, managed.id(), centre))
      << "a window that takes no input counts as one on top";
  XDestroyWindow(display_.native(), overlay);

  // A window that reaches beyond the screen's edge (one sliding in) lies at no point there.
  const Window sliding =
      XCreateWindow(display_.native(), display_.rootWindow(), -40, centre.yPix - 20, 60, 40, 0,
                    CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &unmanaged);
  XMapRaised(display_.native(), sliding);
  XSync(display_.native(), False);
  EXPECT_EQ(rootChildAt(display_, {-20, centre.yPix}), kNoWindow);
  EXPECT_EQ(rootChildAt(display_, {10, centre.yPix}), sliding);
  XDestroyWindow(display_.native(), sliding);
  XSync(display_.native(), False);
}

}  // namespace
}  // namespace platform
