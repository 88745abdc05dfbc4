// A window of the test's own, on its own X connection, that records the clicks, wheel turns and
// keys it receives: how the hook library's input is seen arriving for real.
#pragma once

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

namespace hakmar {

struct ReceivedInput {
  int type;         // ButtonPress, ButtonRelease, KeyPress, KeyRelease
  unsigned detail;  // button number or keycode
  int xPix;         // position in the window
  int yPix;
  unsigned long keysym;  // for keys: the keysym of the keycode's first level
};

class TestWindow {
 public:
  // An undecorated window at x, y of the screen; managed windows can take the keyboard focus,
  // override-redirect ones stay where they are put.
  TestWindow(int xPix, int yPix, int widthPix, int heightPix, bool managed = false);
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  Display* display() const { return display_; }
  Window id() const { return window_; }
  int xPix() const { return x_; }
  int yPix() const { return y_; }

  // Raises the window to the top of the stack and waits until the server did it.
  void raise();
  // Gives the window the keyboard focus; true when it has it.
  bool focus();
  // Marks the window as a window of this process (_NET_WM_PID).
  void claimForThisProcess();
  // Gives the window an empty input shape: it is still shown, but the pointer's input goes
  // through it to the window below, as for an overlay that only shows something.
  void takeNoInput();

  // The input received within the time-out, waiting until count items arrived.
  std::vector<ReceivedInput> waitForInput(std::size_t count, std::chrono::milliseconds timeout);

 private:
  Display* display_;
  Window window_;
  int x_;
  int y_;
};

// Another X client of the test, doing what a second program (or the person) would.
class OtherClient {
 public:
  OtherClient();
  ~OtherClient();
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;

  // Presses the keys in order and releases them in reverse order (XTest).
  void typeChord(const std::vector<KeySym>& keys);
  void clickButton(unsigned button);
  // Grabs the key with these modifiers on the root window; true when the grab holds.
  bool grabKey(KeySym key, unsigned modifiers);
  // Where the cursor is.
  std::pair<int, int> cursor();

 private:
  Display* display_;
};

}  // namespace hakmar
