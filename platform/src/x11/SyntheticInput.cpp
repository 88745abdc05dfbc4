// Synthetic mouse and keyboard input through XTest.
#include "platform/x11/SyntheticInput.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <xcb/xproto.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/x11/VirtualKeyMap.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/X11ErrorTrap.h"

namespace platform {
namespace {

constexpr unsigned int kLeftButton = 1;
constexpr unsigned int kMiddleButton = 2;
constexpr unsigned int kRightButton = 3;
constexpr unsigned int kWheelUp = 4;
constexpr unsigned int kWheelDown = 5;
constexpr unsigned int kWheelLeft = 6;
constexpr unsigned int kWheelRight = 7;
constexpr unsigned int kX1Button = 8;
constexpr unsigned int kX2Button = 9;

unsigned int xButtonOf(MouseButton button) {
  switch (button) {
    case MouseButton::Left:
      return kLeftButton;
    case MouseButton::Middle:
      return kMiddleButton;
    case MouseButton::Right:
      return kRightButton;
    case MouseButton::X1:
      return kX1Button;
    case MouseButton::X2:
      return kX2Button;
  }
  return kLeftButton;
}

bool hasXTest(X11Display& display) {
  if (!display.isOpen()) return false;
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  return XTestQueryExtension(display.native(), &eventBase, &errorBase, &major, &minor) != 0;
}

// The XTEST extension as XCB knows it; XCB fills in its opcode on first use.
xcb_extension_t xtestExtension = {"XTEST", 0};

constexpr std::uint8_t kFakeInputRequest = 2;  // XTEST's FakeInput
constexpr std::uint8_t kMotionNotify = 6;

// FakeInput's wire layout; XCB writes the opcodes and the length into the first four bytes.
struct FakeInputRequest {
  std::uint8_t majorOpcode = 0;
  std::uint8_t minorOpcode = 0;
  std::uint16_t length = 0;
  std::uint8_t type = 0;
  std::uint8_t detail = 0;  // for a motion: 0 absolute, 1 relative
  std::uint8_t pad0[2] = {};
  std::uint32_t time = 0;  // 0: CurrentTime
  std::uint32_t root = 0;
  std::uint8_t pad1[8] = {};
  std::int16_t rootX = 0;
  std::int16_t rootY = 0;
  std::uint8_t pad2[7] = {};
  std::uint8_t deviceId = 0;
};
static_assert(sizeof(FakeInputRequest) == 36, "FakeInput is 36 bytes on the wire");

// Sends an absolute motion to the root window as one request and writes it out at once, without
// reading the connection: Xlib's XFlush reads whatever the server sent after it writes, which
// the per-frame move does not need. The request travels on the display's own connection, after
// any request Xlib has buffered, so the server takes it in order with the display's others.
bool sendMotion(X11Display& display, PixelPoint target) {
  xcb_connection_t* connection = XGetXCBConnection(display.native());
  FakeInputRequest request;
  request.type = kMotionNotify;
  request.root = static_cast<std::uint32_t>(display.rootWindow());
  request.rootX = static_cast<std::int16_t>(target.xPix);
  request.rootY = static_cast<std::int16_t>(target.yPix);
  // XCB uses the two entries before the request's own for its length and padding.
  iovec parts[4] = {};
  parts[2].iov_base = &request;
  parts[2].iov_len = sizeof(request);
  const xcb_protocol_request_t kind{2, &xtestExtension, kFakeInputRequest, 1};
  if (xcb_send_request(connection, 0, parts + 2, &kind) == 0) return false;
  return xcb_flush(connection) > 0;
}

X11Result finish(X11ErrorTrap& trap, bool sent) {
  // The round trip makes the server process the input before the call returns.
  return trap.sync() == 0 && sent ? X11Result::Ok : X11Result::Failed;
}

}  // namespace

SyntheticInput::SyntheticInput(X11Display& display)
    : display_(display), available_(hasXTest(display)) {
  // XCB asks for the extension's opcode here, so the first move needs no round trip.
  if (available_) xcb_get_extension_data(XGetXCBConnection(display_.native()), &xtestExtension);
}

bool SyntheticInput::isAvailable() const { return available_ && display_.isOpen(); }

X11Result SyntheticInput::readiness() const {
  if (!display_.isOpen()) return X11Result::NoDisplay;
  if (!available_) return X11Result::NoExtension;
  return X11Result::Ok;
}

std::optional<PixelPoint> SyntheticInput::onScreen(PixelPoint point) const {
  return clampTo(point, display_.screenSize());
}

std::optional<PixelPoint> SyntheticInput::clampTo(PixelPoint point, std::optional<PixelSize> size) {
  if (!size || size->widthPix <= 0 || size->heightPix <= 0) return std::nullopt;
  // Coordinates travel as 16-bit numbers; clamping first keeps a far-off point on the edge
  // instead of letting it wrap round to somewhere on the screen.
  return PixelPoint{std::clamp(point.xPix, 0, size->widthPix - 1),
                    std::clamp(point.yPix, 0, size->heightPix - 1)};
}

X11Result SyntheticInput::moveCursorTo(PixelPoint point) { return sendButtons(point, {}); }

X11Result SyntheticInput::sendCursorMove(PixelPoint point, std::optional<PixelSize> screen) {
  if (X11Result ready = readiness(); ready != X11Result::Ok) return ready;
  const std::optional<PixelPoint> target = clampTo(point, screen);
  if (!target) return X11Result::Failed;
  // No trap: an error for this request arrives after the call, and the installed handler
  // ignores an error that no trap waits for.
  X11ErrorTrap::installHandler();
  movesUnconfirmed_ = true;
  return sendMotion(display_, *target) ? X11Result::Ok : X11Result::Failed;
}

void SyntheticInput::awaitCursorMoves() {
  if (!movesUnconfirmed_ || !display_.isOpen()) return;
  movesUnconfirmed_ = false;
  // The server answers a connection's requests in the order they came: once the answer is in,
  // the moves sent before it have been taken. A broken connection answers at once, with nothing.
  xcb_connection_t* connection = XGetXCBConnection(display_.native());
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

X11Result SyntheticInput::sendButtons(std::optional<PixelPoint> at,
                                      std::span<const ButtonStep> steps) {
  if (X11Result ready = readiness(); ready != X11Result::Ok) return ready;
  std::optional<PixelPoint> target;
  if (at) {
    target = onScreen(*at);
    if (!target) return X11Result::Failed;
  }
  X11ErrorTrap trap(display_.native());
  bool sent = true;
  if (target) {
    sent = XTestFakeMotionEvent(display_.native(), DefaultScreen(display_.native()), target->xPix,
                                target->yPix, CurrentTime) != 0;
  }
  for (const ButtonStep& step : steps) {
    sent = XTestFakeButtonEvent(display_.native(), xButtonOf(step.button),
                                step.press ? True : False, CurrentTime) != 0 &&
           sent;
  }
  return finish(trap, sent);
}

X11Result SyntheticInput::pressButton(MouseButton button) {
  return sendButton(xButtonOf(button), true);
}

X11Result SyntheticInput::releaseButton(MouseButton button) {
  return sendButton(xButtonOf(button), false);
}

X11Result SyntheticInput::turnWheel(WheelAxis axis, int notches) {
  if (X11Result ready = readiness(); ready != X11Result::Ok) return ready;
  const bool vertical = axis == WheelAxis::Vertical;
  const unsigned int xButton =
      notches > 0 ? (vertical ? kWheelUp : kWheelRight) : (vertical ? kWheelDown : kWheelLeft);
  X11ErrorTrap trap(display_.native());
  bool sent = true;
  for (int i = 0; i < std::abs(notches); ++i) {
    sent = XTestFakeButtonEvent(display_.native(), xButton, True, CurrentTime) != 0 && sent;
    sent = XTestFakeButtonEvent(display_.native(), xButton, False, CurrentTime) != 0 && sent;
  }
  return finish(trap, sent);
}

X11Result SyntheticInput::pressKey(std::uint32_t virtualKey) { return sendKey(virtualKey, true); }

X11Result SyntheticInput::releaseKey(std::uint32_t virtualKey) {
  return sendKey(virtualKey, false);
}

std::optional<PixelPoint> SyntheticInput::cursorPosition() const {
  if (!display_.isOpen()) return std::nullopt;
  X11ErrorTrap trap(display_.native());
  Window root = None;
  Window child = None;
  int rootX = 0;
  int rootY = 0;
  int windowX = 0;
  int windowY = 0;
  unsigned int buttons = 0;
  const Bool sameScreen = XQueryPointer(display_.native(), display_.rootWindow(), &root, &child,
                                        &rootX, &rootY, &windowX, &windowY, &buttons);
  if (!sameScreen || trap.errorCode() != 0) return std::nullopt;
  return PixelPoint{rootX, rootY};
}

X11Result SyntheticInput::sendButton(unsigned int xButton, bool press) {
  if (X11Result ready = readiness(); ready != X11Result::Ok) return ready;
  X11ErrorTrap trap(display_.native());
  const bool sent =
      XTestFakeButtonEvent(display_.native(), xButton, press ? True : False, CurrentTime) != 0;
  return finish(trap, sent);
}

X11Result SyntheticInput::sendKey(std::uint32_t virtualKey, bool press) {
  if (X11Result ready = readiness(); ready != X11Result::Ok) return ready;
  const auto keysym = keysymOfVirtualKey(virtualKey);
  if (!keysym) return X11Result::UnknownKey;
  const KeyCode keycode = XKeysymToKeycode(display_.native(), *keysym);
  if (keycode == 0) return X11Result::UnknownKey;
  X11ErrorTrap trap(display_.native());
  const bool sent =
      XTestFakeKeyEvent(display_.native(), keycode, press ? True : False, CurrentTime) != 0;
  return finish(trap, sent);
}

}  // namespace platform
