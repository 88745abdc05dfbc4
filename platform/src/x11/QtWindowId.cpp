// The X11 id of a Qt top-level window.
#include "platform/x11/QtWindowId.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace platform {
namespace {

bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

}  // namespace

std::uint32_t windowIdOf(const QWidget& widget) {
  if (!onX11()) return 0;
  QWidget* top = widget.window();
  // Makes the native window where there is none yet.
  const WId made = top->winId();
  // On the xcb platform a native window's id is its X11 window id. The widget keeps the id of
  // its first X window after a change of its window flags has made another; its QWindow knows
  // the one it has now.
  const QWindow* handle = top->windowHandle();
  return static_cast<std::uint32_t>(handle != nullptr ? handle->winId() : made);
}

std::uint32_t existingWindowIdOf(const QWidget& widget) {
  if (!onX11()) return 0;
  const QWindow* handle = widget.window()->windowHandle();
  if (handle == nullptr || handle->handle() == nullptr) return 0;
  return static_cast<std::uint32_t>(handle->winId());
}

}  // namespace platform
