// The hook library's X connection for output: the platform layer's synthetic input (XTest),
// XFixes cursor hiding, and the owner of the window at a point.
#include "X11Desktop.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "hakmar/Hakmar.h"
#include "platform/Clock.h"
#include "platform/x11/VirtualKeyMap.h"
#include "platform/x11/WindowProcess.h"
#include "platform/x11/X11ErrorTrap.h"

namespace hakmar {
namespace {

// How long the owner of a top-level window is kept before it is asked again.
constexpr double kOwnerCacheMs = 500.0;

// A window property of 32-bit items (first item), if present.
std::optional<unsigned long> cardinalProperty(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 1, False, AnyPropertyType, &type, &format,
                         &count, &remaining, &data) != Success) {
    return std::nullopt;
  }
  std::optional<unsigned long> value;
  if (data != nullptr && format == 32 && count >= 1) {
    value = reinterpret_cast<unsigned long*>(data)[0];
  }
  if (data != nullptr) XFree(data);
  return value;
}

bool hasProperty(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  const bool ok = XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &type,
                                     &format, &count, &remaining, &data) == Success &&
                  type != None;
  if (data != nullptr) XFree(data);
  return ok;
}

std::vector<Window> childrenOf(Display* display, Window window) {
  Window rootReturn = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> result;
  if (XQueryTree(display, window, &rootReturn, &parent, &children, &count) != 0 &&
      children != nullptr) {
    result.assign(children, children + count);
  }
  if (children != nullptr) XFree(children);
  return result;
}

// The application's window inside a window manager's frame: the first window with WM_STATE,
// searched two levels down.
Window clientOf(Display* display, Window topLevel, Atom wmState) {
  if (hasProperty(display, topLevel, wmState)) return topLevel;
  for (Window child : childrenOf(display, topLevel)) {
    if (hasProperty(display, child, wmState)) return child;
    for (Window grandChild : childrenOf(display, child)) {
      if (hasProperty(display, grandChild, wmState)) return grandChild;
    }
  }
  return topLevel;
}

// The platform layer's button of an X button number the library sends (not the wheel's).
std::optional<platform::MouseButton> platformButton(MouseButton button) {
  switch (button) {
    case MouseButton::kLeft:
      return platform::MouseButton::Left;
    case MouseButton::kMiddle:
      return platform::MouseButton::Middle;
    case MouseButton::kRight:
      return platform::MouseButton::Right;
    case MouseButton::kX1:
      return platform::MouseButton::X1;
    case MouseButton::kX2:
      return platform::MouseButton::X2;
  }
  return std::nullopt;
}

// Whether one of a window's shape rectangles (relative to its origin) holds the point.
bool shapeHolds(Display* display, Window window, int kind, int x, int y) {
  int count = 0;
  int ordering = 0;
  XRectangle* rects = XShapeGetRectangles(display, window, kind, &count, &ordering);
  bool holds = false;
  for (int i = 0; i < count && !holds; ++i) {
    holds = x >= rects[i].x && y >= rects[i].y && x < rects[i].x + rects[i].width &&
            y < rects[i].y + rects[i].height;
  }
  if (rects != nullptr) XFree(rects);
  return holds;
}

}  // namespace

std::shared_ptr<X11Desktop> X11Desktop::open() {
  platform::X11ErrorTrap::installHandler();
  platform::X11Display display;
  if (!display.isOpen() || !platform::SyntheticInput(display).isAvailable()) return nullptr;
  int eventBase = 0;
  int errorBase = 0;
  if (!XFixesQueryExtension(display.native(), &eventBase, &errorBase)) return nullptr;
  return std::shared_ptr<X11Desktop>(new X11Desktop(std::move(display)));
}

X11Desktop::X11Desktop(platform::X11Display display)
    : x11_(std::move(display)),
      input_(x11_),
      display_(x11_.native()),
      root_(DefaultRootWindow(display_)) {
  int eventBase = 0;
  int errorBase = 0;
  hasShapes_ = XShapeQueryExtension(display_, &eventBase, &errorBase) != 0;
  // The library's input goes through also while another client grabs the server.
  XTestGrabControl(display_, True);
}

X11Desktop::~X11Desktop() {
  std::lock_guard lock(mutex_);
  if (cursorHidden_) {
    XFixesShowCursor(display_, root_);
    XSync(display_, False);
  }
}

RectPix X11Desktop::screen() {
  std::lock_guard lock(mutex_);
  Window rootReturn = None;
  int x = 0;
  int y = 0;
  unsigned int width = 0;
  unsigned int height = 0;
  unsigned int border = 0;
  unsigned int depth = 0;
  XGetGeometry(display_, root_, &rootReturn, &x, &y, &width, &height, &border, &depth);
  return {0, 0, static_cast<int>(width) - 1, static_cast<int>(height) - 1};
}

PointPix X11Desktop::clampToScreen(PointPix point) {
  return screen().clamp(PointF{double(point.x), double(point.y)}).rounded();
}

bool X11Desktop::moveCursor(PointPix point) {
  const PointPix p = clampToScreen(point);
  std::lock_guard lock(mutex_);
  // The input thread asks only under the lock, so the echo is remembered once the server
  // answered: a late reading is judged by that moment, not by when the move was sent.
  const bool sent = input_.moveCursorTo({p.x, p.y}) == platform::X11Result::Ok;
  echoes_.moved(p, platform::nowMs());
  return sent;
}

std::optional<PointPix> X11Desktop::cursorPosition() {
  std::lock_guard lock(mutex_);
  Window rootReturn = None;
  Window child = None;
  int rootX = 0;
  int rootY = 0;
  int winX = 0;
  int winY = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(display_, root_, &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask)) {
    return std::nullopt;
  }
  return PointPix{rootX, rootY};
}

bool X11Desktop::buttons(std::optional<PointPix> at, const std::vector<ButtonStep>& steps) {
  const std::optional<PointPix> target = at ? std::optional(clampToScreen(*at)) : std::nullopt;
  std::vector<platform::ButtonStep> batch;
  for (const ButtonStep& step : steps) {
    const std::optional<platform::MouseButton> button = platformButton(step.button);
    if (!button) return false;
    batch.push_back({*button, step.press});
  }
  std::lock_guard lock(mutex_);
  // One batch: the server takes the move and the clicks in a row.
  const std::optional<platform::PixelPoint> moveTo =
      target ? std::optional(platform::PixelPoint{target->x, target->y}) : std::nullopt;
  const bool sent = input_.sendButtons(moveTo, batch) == platform::X11Result::Ok;
  const double answered = platform::nowMs();
  if (target) echoes_.moved(*target, answered);
  for (const ButtonStep& step : steps) {
    echoes_.sentButton(static_cast<int>(step.button), step.press, answered);
  }
  return sent;
}

bool X11Desktop::wheel(bool horizontal, int notches) {
  // X turns the wheel with buttons: 4 up, 5 down, 6 left, 7 right; each comes back through the
  // hooks and is the library's own.
  const int xButton = horizontal ? (notches > 0 ? 7 : 6) : (notches > 0 ? 4 : 5);
  std::lock_guard lock(mutex_);
  const auto axis = horizontal ? platform::WheelAxis::Horizontal : platform::WheelAxis::Vertical;
  const bool sent = input_.turnWheel(axis, notches) == platform::X11Result::Ok;
  const double answered = platform::nowMs();
  for (int i = 0; i < std::abs(notches); ++i) {
    echoes_.sentButton(xButton, true, answered);
    echoes_.sentButton(xButton, false, answered);
  }
  return sent;
}

int X11Desktop::key(VKeyCode key, bool press) {
  const std::optional<std::uint32_t> keysym = platform::keysymOfVirtualKey(key);
  if (!keysym) return HAKMAR_FAILED;
  std::lock_guard lock(mutex_);
  const KeyCode keycode = XKeysymToKeycode(display_, *keysym);
  if (keycode == 0) return HAKMAR_FAILED;
  const platform::X11Result sent = press ? input_.pressKey(key) : input_.releaseKey(key);
  echoes_.sentKey(keycode, press, platform::nowMs());
  return sent == platform::X11Result::Ok ? HAKMAR_OK : HAKMAR_FAILED;
}

std::int32_t X11Desktop::modifiers() {
  std::lock_guard lock(mutex_);
  Window rootReturn = None;
  Window child = None;
  int rootX = 0;
  int rootY = 0;
  int winX = 0;
  int winY = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(display_, root_, &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask)) {
    return 0;
  }
  std::int32_t flags = 0;
  if (mask & Mod1Mask) flags |= HAKMAR_FLAG_ALT;
  if (mask & ControlMask) flags |= HAKMAR_FLAG_CTRL;
  if (mask & ShiftMask) flags |= HAKMAR_FLAG_SHIFT;
  if (mask & Mod4Mask) flags |= HAKMAR_FLAG_WIN;
  return flags;
}

WindowOwner X11Desktop::ownerAt(PointPix point, std::uintptr_t ignoredWindow) {
  std::lock_guard lock(mutex_);
  const Window topLevel = windowAt(point, ignoredWindow);
  if (topLevel == None) return {};
  return describe(topLevel).owner;
}

std::uintptr_t X11Desktop::topLevelAt(PointPix point, std::uintptr_t ignoredWindow) {
  std::lock_guard lock(mutex_);
  return windowAt(point, ignoredWindow);
}

Window X11Desktop::windowAt(PointPix point, std::uintptr_t ignoredWindow) {
  platform::X11ErrorTrap trap(display_);
  if (ignoredWindow == 0) {
    int x = 0;
    int y = 0;
    Window child = None;
    if (!XTranslateCoordinates(display_, root_, root_, point.x, point.y, &x, &y, &child)) {
      return None;
    }
    return child;
  }
  // Top to bottom through the stack, looking through the ignored window (or its frame) and, as
  // the server does for the pointer, through every window whose shape takes no input there (an
  // overlay that only shows something, such as the front end's dwell ring).
  std::vector<Window> stack = childrenOf(display_, root_);
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, *it, &attributes) || attributes.map_state != IsViewable ||
        attributes.c_class == InputOnly) {
      continue;
    }
    const RectPix area{attributes.x, attributes.y, attributes.x + attributes.width - 1,
                       attributes.y + attributes.height - 1};
    if (!area.contains(point) || !takesInputAt(*it, attributes, point)) continue;
    const CachedOwner described = describe(*it);
    if (*it == ignoredWindow || described.client == ignoredWindow) continue;
    return *it;
  }
  return None;
}

bool X11Desktop::takesInputAt(Window window, const XWindowAttributes& attributes, PointPix point) {
  if (!hasShapes_) return true;
  // Shapes are relative to the window's origin, inside its border.
  const int x = point.x - attributes.x - attributes.border_width;
  const int y = point.y - attributes.y - attributes.border_width;
  return shapeHolds(display_, window, ShapeInput, x, y) &&
         shapeHolds(display_, window, ShapeBounding, x, y);
}

X11Desktop::CachedOwner X11Desktop::describe(Window topLevel) {
  const double now = platform::nowMs();
  if (auto it = owners_.find(topLevel); it != owners_.end() && it->second.untilMs > now) {
    return it->second;
  }
  if (owners_.size() > 256) owners_.clear();
  platform::X11ErrorTrap trap(display_);
  CachedOwner cached{topLevel, {}, now + kOwnerCacheMs};
  cached.client = clientOf(display_, topLevel, XInternAtom(display_, "WM_STATE", False));
  const std::optional<unsigned long> pid =
      cardinalProperty(display_, cached.client, XInternAtom(display_, "_NET_WM_PID", False));
  if (pid) {
    cached.owner.onThisProcess = static_cast<pid_t>(*pid) == getpid();
    if (std::optional<std::string> exe = platform::executableOfProcess(std::int32_t(*pid))) {
      cached.owner.executable = std::filesystem::path(*exe).filename().string();
    }
  }
  owners_[topLevel] = cached;
  return cached;
}

bool X11Desktop::setCursorHidden(bool hidden) {
  std::lock_guard lock(mutex_);
  if (hidden == cursorHidden_) return true;
  if (hidden) {
    XFixesHideCursor(display_, root_);
  } else {
    XFixesShowCursor(display_, root_);
  }
  XSync(display_, False);
  cursorHidden_ = hidden;
  return true;
}

bool X11Desktop::isCursorHidden() const {
  std::lock_guard lock(mutex_);
  return cursorHidden_;
}

void X11Desktop::setOwnInputRecognition(bool on) {
  std::lock_guard lock(mutex_);
  ownInputRecognition_ = on;
}

bool X11Desktop::isOwnButton(int xButton, bool press) {
  std::lock_guard lock(mutex_);
  return ownInputRecognition_ && echoes_.isOwnButton(xButton, press, platform::nowMs());
}

bool X11Desktop::isOwnKey(unsigned keycode, bool press, bool viaGrab) {
  std::lock_guard lock(mutex_);
  return ownInputRecognition_ && echoes_.isOwnKey(keycode, press, viaGrab, platform::nowMs());
}

bool X11Desktop::isOwnPosition(PointPix position, double queriedMs) {
  std::lock_guard lock(mutex_);
  return ownInputRecognition_ && echoes_.isOwnPosition(position, queriedMs);
}

void X11Desktop::inputDrained(double beganMs) {
  std::lock_guard lock(mutex_);
  echoes_.drained(beganMs, platform::nowMs());
}

}  // namespace hakmar
