// Synthetic input under a real X server: the cursor lands where it was sent, and buttons,
// wheel turns and keys reach a window as the events they stand for. Each check holds the
// server so that tests running in parallel on the same display cannot move the pointer or
// take the input in between.
#include "platform/x11/SyntheticInput.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "TestWindow.h"
#include "platform/x11/X11Display.h"

namespace platform {

void PrintTo(const PixelPoint& point, std::ostream* out) {
  *out << "(" << point.xPix << ", " << point.yPix << ")";
}

namespace {

using std::chrono::milliseconds;

class SyntheticInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(display_.isOpen()) << "needs $DISPLAY";
    ASSERT_TRUE(input_.isAvailable()) << "needs XTest";
  }

  // Directs every pointer and key event to the (mapped) window, wherever the pointer is and
  // whatever covers the window; runs inside a server grab.
  void grabInputFor(x11test::TestWindow& window) {
    grabbed_ = platform::testing::pollUntil(
        [&] {
          return XGrabPointer(display_.native(), window.id(), False,
                              ButtonPressMask | ButtonReleaseMask, GrabModeAsync, GrabModeAsync,
                              None, None, CurrentTime) == GrabSuccess;
        },
        std::chrono::seconds(5));
    ASSERT_TRUE(grabbed_) << "pointer grab refused";
    ASSERT_EQ(XGrabKeyboard(display_.native(), window.id(), False, GrabModeAsync, GrabModeAsync,
                            CurrentTime),
              GrabSuccess);
  }

  void TearDown() override {
    if (display_.isOpen()) {
      XUngrabPointer(display_.native(), CurrentTime);
      XUngrabKeyboard(display_.native(), CurrentTime);
      XSync(display_.native(), False);
    }
  }

  X11Display display_;
  SyntheticInput input_{display_};
  bool grabbed_ = false;
};

TEST_F(SyntheticInputTest, TheCursorLandsWhereItWasSentOrOnTheNearestEdge) {
  const auto size = display_.screenSize();
  ASSERT_TRUE(size);
  const int right = size->widthPix - 1;
  const int bottom = size->heightPix - 1;
  const struct {
    PixelPoint sent;
    PixelPoint expected;
    const char* what;
  } cases[] = {
      {{123, 456}, {123, 456}, "a point inside"},
      {{0, 0}, {0, 0}, "the top-left pixel"},
      {{right, bottom}, {right, bottom}, "the bottom-right pixel"},
      {{-40, 300}, {0, 300}, "left of the screen"},
      {{300, size->heightPix}, {300, bottom}, "one row below the screen"},
      {{65536 + 100, 65536 + 200}, {right, bottom}, "beyond 16 bits (would wrap to 100, 200)"},
      {{-65536 + 100, 50}, {0, 50}, "far left, beyond 16 bits (would wrap to 100)"},
  };
  x11test::ServerGrab grab(display_.native());
  for (const auto& c : cases) {
    EXPECT_EQ(input_.moveCursorTo(c.sent), X11Result::Ok) << c.what;
    EXPECT_EQ(input_.cursorPosition(), c.expected) << c.what;
  }
}

// The per-frame move: one request and no wait, clamped to the screen size the caller keeps
// (here a smaller one than the server's, so the clamp shows); the server then has it in order.
TEST_F(SyntheticInputTest, ASentMoveIsOneRequestAndLandsWithinTheGivenScreen) {
  const PixelSize screen{200, 100};
  const struct {
    PixelPoint sent;
    PixelPoint expected;
    const char* what;
  } cases[] = {
      {{123, 45}, {123, 45}, "a point inside"},
      {{500, 300}, {199, 99}, "beyond the given screen"},
      {{-7, 65536 + 20}, {0, 99}, "left of it and beyond 16 bits"},
  };
  x11test::ServerGrab grab(display_.native());
  for (const auto& c : cases) {
    const unsigned long before = display_.requestsSent();
    EXPECT_EQ(input_.sendCursorMove(c.sent, screen), X11Result::Ok) << c.what;
    EXPECT_EQ(display_.requestsSent() - before, 1u) << c.what;
    EXPECT_EQ(input_.cursorPosition(), c.expected) << c.what;
  }
  const unsigned long before = display_.requestsSent();
  EXPECT_EQ(input_.sendCursorMove({5, 5}, std::nullopt), X11Result::Failed) << "no screen size";
  EXPECT_EQ(display_.requestsSent(), before) << "a move without a screen size sent something";
}

TEST_F(SyntheticInputTest, ButtonPressesAndReleasesReachAWindowAsTheirButtons) {
  x11test::TestWindow window(display_.native());
  // Mapped before the server is held: the window manager must be free to show it.
  ASSERT_TRUE(window.mapAndWait());
  x11test::ServerGrab grab(display_.native());
  grabInputFor(window);
  const struct {
    MouseButton button;
    unsigned int xButton;
  } cases[] = {{MouseButton::Left, 1},
               {MouseButton::Middle, 2},
               {MouseButton::Right, 3},
               {MouseButton::X1, 8},
               {MouseButton::X2, 9}};
  for (const auto& c : cases) {
    ASSERT_EQ(input_.pressButton(c.button), X11Result::Ok);
    ASSERT_EQ(input_.releaseButton(c.button), X11Result::Ok);
    const auto press = window.nextEvent(ButtonPress, milliseconds(2000));
    const auto release = window.nextEvent(ButtonRelease, milliseconds(2000));
    ASSERT_TRUE(press && release) << "X button " << c.xButton;
    EXPECT_EQ(press->xbutton.button, c.xButton);
    EXPECT_EQ(release->xbutton.button, c.xButton);
  }
}

TEST_F(SyntheticInputTest, ABatchClicksWhereItMovedTheCursor) {
  x11test::TestWindow window(display_.native());
  ASSERT_TRUE(window.mapAndWait());
  x11test::ServerGrab grab(display_.native());
  grabInputFor(window);
  const PixelPoint target{321, 234};
  const ButtonStep click[] = {{MouseButton::Left, true}, {MouseButton::Left, false}};
  ASSERT_EQ(input_.sendButtons(target, click), X11Result::Ok);
  const auto press = window.nextEvent(ButtonPress, milliseconds(2000));
  const auto release = window.nextEvent(ButtonRelease, milliseconds(2000));
  ASSERT_TRUE(press && release) << "the batch's press and release";
  EXPECT_EQ((PixelPoint{press->xbutton.x_root, press->xbutton.y_root}), target);
  EXPECT_EQ(input_.cursorPosition(), target);
  EXPECT_EQ(input_.sendButtons(std::nullopt, {}), X11Result::Ok) << "an empty batch";
}

TEST_F(SyntheticInputTest, WheelNotchesArriveAsWheelButtonClicks) {
  x11test::TestWindow window(display_.native());
  // Mapped before the server is held: the window manager must be free to show it.
  ASSERT_TRUE(window.mapAndWait());
  x11test::ServerGrab grab(display_.native());
  grabInputFor(window);
  const struct {
    WheelAxis axis;
    int notches;
    std::vector<unsigned int> xButtons;
    const char* what;
  } cases[] = {
      {WheelAxis::Vertical, 2, {4, 4}, "two notches up"},
      {WheelAxis::Vertical, -1, {5}, "one notch down"},
      {WheelAxis::Horizontal, 1, {7}, "one notch right"},
      {WheelAxis::Horizontal, -3, {6, 6, 6}, "three notches left"},
      {WheelAxis::Vertical, 0, {}, "no notch"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(input_.turnWheel(c.axis, c.notches), X11Result::Ok) << c.what;
    std::vector<unsigned int> pressed;
    while (auto press = window.nextEvent(ButtonPress, milliseconds(200))) {
      pressed.push_back(press->xbutton.button);
    }
    EXPECT_EQ(pressed, c.xButtons) << c.what;
  }
}

TEST_F(SyntheticInputTest, KeysArriveAsTheKeysymsOfTheirVirtualKeys) {
  x11test::TestWindow window(display_.native());
  // Mapped before the server is held: the window manager must be free to show it.
  ASSERT_TRUE(window.mapAndWait());
  x11test::ServerGrab grab(display_.native());
  grabInputFor(window);
  const struct {
    std::uint32_t virtualKey;
    KeySym keysym;
  } cases[] = {
      {0x41, XK_a},         {0x37, XK_7},       {0x74, XK_F5},        {0x0D, XK_Return},
      {0x1B, XK_Escape},    {0x25, XK_Left},    {0x2E, XK_Delete},    {0xA1, XK_Shift_R},
      {0xA3, XK_Control_R}, {0x5B, XK_Super_L}, {0xBA, XK_semicolon}, {0xDE, XK_apostrophe},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(input_.pressKey(c.virtualKey), X11Result::Ok) << "VK " << c.virtualKey;
    ASSERT_EQ(input_.releaseKey(c.virtualKey), X11Result::Ok) << "VK " << c.virtualKey;
    auto press = window.nextEvent(KeyPress, milliseconds(2000));
    auto release = window.nextEvent(KeyRelease, milliseconds(2000));
    ASSERT_TRUE(press && release) << "VK " << c.virtualKey;
    EXPECT_EQ(XLookupKeysym(&press->xkey, 0), c.keysym) << "VK " << c.virtualKey;
    EXPECT_EQ(release->xkey.keycode, press->xkey.keycode) << "VK " << c.virtualKey;
  }
}

TEST_F(SyntheticInputTest, KeysWithoutAKeysymOrAKeyOnTheLayoutAreRefused) {
  const struct {
    std::uint32_t virtualKey;
    const char* what;
  } cases[] = {
      {0x07, "an unassigned code"},
      {0xFF, "above the table"},
      {0x141, "a letter code plus 0x100"},
      {0xF6, "a terminal key that a US layout has no key for"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(input_.pressKey(c.virtualKey), X11Result::UnknownKey) << c.what;
    EXPECT_EQ(input_.releaseKey(c.virtualKey), X11Result::UnknownKey) << c.what;
  }
}

}  // namespace
}  // namespace platform
