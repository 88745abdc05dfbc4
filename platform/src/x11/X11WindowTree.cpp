// Window tree walks shared by the window search and the active-window fallback.
#include "X11WindowTree.h"

#include <X11/Xatom.h>

#include <memory>

#include "platform/x11/X11Display.h"
#include "platform/x11/X11ErrorTrap.h"

namespace platform {
namespace {

// Frames nest the client a few levels down; deeper searches only cost time.
constexpr int kMaxClientDepth = 6;

bool hasProperty(X11Display& display, Window window, Atom property) {
  X11ErrorTrap trap(display.native());
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long bytesAfter = 0;
  unsigned char* data = nullptr;
  const int status =
      XGetWindowProperty(display.native(), window, property, 0, 0, False, AnyPropertyType, &type,
                         &format, &count, &bytesAfter, &data);
  if (data != nullptr) XFree(data);
  return status == Success && trap.errorCode() == 0 && type != None;
}

bool hasTitle(X11Display& display, Window window) {
  return hasProperty(display, window, display.atom("_NET_WM_NAME")) ||
         hasProperty(display, window, XA_WM_NAME);
}

struct Tree {
  Window parent = None;
  std::vector<Window> children;
};

std::optional<Tree> queryTree(X11Display& display, Window window) {
  if (!display.isOpen() || window == None) return std::nullopt;
  X11ErrorTrap trap(display.native());
  Window root = None;
  Tree tree;
  Window* children = nullptr;
  unsigned int count = 0;
  const Status ok = XQueryTree(display.native(), window, &root, &tree.parent, &children, &count);
  if (children != nullptr) {
    tree.children.assign(children, children + count);
    XFree(children);
  }
  if (ok == 0 || trap.errorCode() != 0) return std::nullopt;
  return tree;
}

// The first descendant (breadth first, a few levels down) that passes the test.
Window findBelow(X11Display& display, Window window, int depth,
                 bool (*passes)(X11Display&, Window)) {
  if (depth > kMaxClientDepth) return None;
  const auto tree = queryTree(display, window);
  if (!tree) return None;
  for (Window child : tree->children) {
    if (passes(display, child)) return child;
  }
  for (Window child : tree->children) {
    if (Window found = findBelow(display, child, depth + 1, passes); found != None) return found;
  }
  return None;
}

}  // namespace

bool hasWmState(X11Display& display, Window window) {
  return hasProperty(display, window, display.atom("WM_STATE"));
}

std::optional<XWindowAttributes> windowAttributes(X11Display& display, Window window) {
  if (!display.isOpen() || window == None) return std::nullopt;
  X11ErrorTrap trap(display.native());
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display.native(), window, &attributes) == 0 || trap.errorCode() != 0) {
    return std::nullopt;
  }
  return attributes;
}

std::optional<std::vector<Window>> childrenOf(X11Display& display, Window window) {
  auto tree = queryTree(display, window);
  if (!tree) return std::nullopt;
  return std::move(tree->children);
}

Window clientWindowOf(X11Display& display, Window topLevel) {
  if (hasWmState(display, topLevel)) return topLevel;
  if (Window client = findBelow(display, topLevel, 1, &hasWmState); client != None) {
    return client;
  }
  // A window manager that is taking a window over reparents it into its frame before it marks
  // it with WM_STATE; meanwhile the application's window is the one with a title.
  if (hasTitle(display, topLevel)) return topLevel;
  const Window titled = findBelow(display, topLevel, 1, &hasTitle);
  return titled != None ? titled : topLevel;
}

Window topLevelAncestorOf(X11Display& display, Window window) {
  const Window root = display.rootWindow();
  Window current = window;
  while (current != None && current != root) {
    const auto tree = queryTree(display, current);
    if (!tree) return None;
    if (tree->parent == root) return current;
    current = tree->parent;
  }
  return None;
}

}  // namespace platform
