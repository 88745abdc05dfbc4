// EWMH window types read from and written to _NET_WM_WINDOW_TYPE.
#include "platform/x11/WindowType.h"

#include <X11/Xatom.h>

#include <array>
#include <string_view>

#include "platform/x11/X11ErrorTrap.h"
#include "X11Property.h"
#include "X11WindowTree.h"
#include "platform/x11/X11Display.h"

namespace platform {
namespace {

// Links a WindowType to the EWMH atom name that stands for it.
struct TypeName {
  WindowType type;
  std::string_view atomName;
};

// Each type appears once, so the first-match loops in typeOfAtom and setWindowType find at most
// one entry.
constexpr std::array<TypeName, 14> kTypeNames{{
    {WindowType::Normal, "_NET_WM_WINDOW_TYPE_NORMAL"},
    {WindowType::Desktop, "_NET_WM_WINDOW_TYPE_DESKTOP"},
    {WindowType::Dock, "_NET_WM_WINDOW_TYPE_DOCK"},
    {WindowType::Toolbar, "_NET_WM_WINDOW_TYPE_TOOLBAR"},
    {WindowType::Menu, "_NET_WM_WINDOW_TYPE_MENU"},
    {WindowType::Utility, "_NET_WM_WINDOW_TYPE_UTILITY"},
    {WindowType::Splash, "_NET_WM_WINDOW_TYPE_SPLASH"},
    {WindowType::Dialog, "_NET_WM_WINDOW_TYPE_DIALOG"},
    {WindowType::DropdownMenu, "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"},
    {WindowType::PopupMenu, "_NET_WM_WINDOW_TYPE_POPUP_MENU"},
    {WindowType::Tooltip, "_NET_WM_WINDOW_TYPE_TOOLTIP"},
    {WindowType::Notification, "_NET_WM_WINDOW_TYPE_NOTIFICATION"},
    {WindowType::Combo, "_NET_WM_WINDOW_TYPE_COMBO"},
    {WindowType::Dnd, "_NET_WM_WINDOW_TYPE_DND"},
}};

// Compares against each table atom in turn; display.atom interns a name once and caches it. An
// atom not in the table gives nullopt.
std::optional<WindowType> typeOfAtom(X11Display& display, unsigned long atom) {
  for (const auto& entry : kTypeNames) {
    if (display.atom(entry.atomName) == atom) return entry.type;
  }
  return std::nullopt;
}

// Whether the window exists and, if so, whether it is transient for another window.
std::optional<bool> isTransient(X11Display& display, WindowId window) {
  // nullopt means the window could not be read. A hint that fails to read, raises an error or
  // names no owner counts as not transient.
  if (!windowAttributes(display, window)) return std::nullopt;
  X11ErrorTrap trap(display.native());
  Window owner = None;
  const bool transient = XGetTransientForHint(display.native(), window, &owner) != 0;
  return transient && trap.errorCode() == 0 && owner != None;
}

}  // namespace

// Atoms are tried in property order, and the first one recognised wins, with unknown ones skipped.
// With no recognised type, a transient window counts as Dialog and any other as Normal.
std::optional<WindowType> windowTypeOf(X11Display& display, WindowId window) {
  if (!display.isOpen() || window == kNoWindow) return std::nullopt;
  const auto transient = isTransient(display, window);
  if (!transient) return std::nullopt;
  const auto atoms =
      readLongProperty(display, window, display.atom("_NET_WM_WINDOW_TYPE"), XA_ATOM);
  if (atoms) {
    for (unsigned long atom : *atoms) {
      if (auto type = typeOfAtom(display, atom)) return type;
    }
  }
  return *transient ? WindowType::Dialog : WindowType::Normal;
}

// Replaces the whole property with a single atom. A type not in the table gives Failed, and a
// failed write gives NoSuchWindow.
X11Result setWindowType(X11Display& display, WindowId window, WindowType type) {
  if (!display.isOpen()) return X11Result::NoDisplay;
  if (window == kNoWindow) return X11Result::NoSuchWindow;
  for (const auto& entry : kTypeNames) {
    if (entry.type != type) continue;
    const bool written = writeLongProperty(display, window, display.atom("_NET_WM_WINDOW_TYPE"),
                                           XA_ATOM, {display.atom(entry.atomName)});
    return written ? X11Result::Ok : X11Result::NoSuchWindow;
  }
  return X11Result::Failed;
}

}  // namespace platform
