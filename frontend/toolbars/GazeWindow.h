// The windows a person uses by gaze (the toolbars, their hot spots, the overlays and panels shown
// over the person's program) never take the keyboard focus: key strokes, scrolling and window
// commands then act on the program the person was using, which stays the active window while
// Ravix's windows come and go. GUI thread.
#pragma once

#include <QWidget>

namespace ravix {

// Tells the window manager that `window` takes no keyboard focus (ICCCM input hint false) and
// shows it without activating it. Call before the window is first shown; keeps the window's
// other flags.
inline void keepKeyboardFocusAway(QWidget& window) {
  window.setWindowFlag(Qt::WindowDoesNotAcceptFocus, true);
  window.setAttribute(Qt::WA_ShowWithoutActivating);
}

}  // namespace ravix
