// The window kind of the tracker's overlays (see OverlayWindow.h).
#include "OverlayWindow.h"

#include <QWidget>

namespace vistrel {

void MakeOverlayWindow(QWidget& widget, bool translucent, OverlayInput input) {
  // Bypassing the window manager keeps the window exactly where it is put, above the others and
  // out of the focus chain; transparent for input, it takes no mouse event at all.
  Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus;
  if (input == OverlayInput::kClickThrough) flags |= Qt::WindowTransparentForInput;
  widget.setWindowFlags(flags);
  widget.setAttribute(Qt::WA_ShowWithoutActivating);
  widget.setFocusPolicy(Qt::NoFocus);
  if (translucent) widget.setWindowOpacity(0.5);
}

}  // namespace vistrel
