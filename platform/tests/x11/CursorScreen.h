// A private X server whose screen a test can look at as a person would, cursor included: Xvfb
// draws its cursor into the framebuffer that it keeps in a file, while a client reading the
// screen (XGetImage) never sees the cursor. Where the two differ at the pointer, the cursor is on
// the screen. For the tests of cursor hiding, which the X server offers no question about.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace platform::x11test {

class CursorScreen {
 public:
  // Starts Xvfb on a free display with a black screen of the given size and a visible root
  // cursor; with `windowManager`, openbox runs on it too (the active window, window types).
  // name() is empty when the server or the window manager did not start.
  CursorScreen(int widthPix, int heightPix, bool windowManager);
  ~CursorScreen();
  CursorScreen(const CursorScreen&) = delete;
  CursorScreen& operator=(const CursorScreen&) = delete;

  // The display name (":7"), empty when the server did not start.
  const std::string& name() const { return name_; }

  // Puts the pointer at the screen point; false without a server.
  bool movePointerTo(int xPix, int yPix);

  // The cursor as the screen shows it in the 48 x 48 square around the pointer: its pixels
  // (0xRRGGBB) where the framebuffer differs from the screen's content, kNotCursor elsewhere.
  // Waits up to `timeoutMs` for a moment the cursor is drawn (the server takes it off while it
  // paints under it); empty when there was none or the screen cannot be read.
  static constexpr std::uint32_t kNotCursor = 0xff000000;
  std::optional<std::vector<std::uint32_t>> drawnCursor(int timeoutMs);

  // Whether the cursor is drawn on the screen now: the framebuffer around the pointer differs
  // from the screen's content there. Empty when the screen cannot be read.
  std::optional<bool> cursorDrawn();

  // Waits up to `timeoutMs` for cursorDrawn() to give `drawn` three times in a row, 20 ms apart
  // (with 0, only those three readings); false when it did not.
  bool waitForCursorDrawn(bool drawn, int timeoutMs);

 private:
  struct Square {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
  };
  std::optional<Square> squareAroundPointer();
  std::optional<std::vector<std::uint32_t>> framebufferPixels(const Square& square);
  std::optional<std::vector<std::uint32_t>> contentPixels(const Square& square);

  pid_t serverPid_ = -1;
  pid_t windowManagerPid_ = -1;
  std::string framebufferFolder_;
  std::string name_;
  _XDisplay* display_ = nullptr;  // kept open: it holds the root cursor
};

}  // namespace platform::x11test
