// The windows a person uses by gaze (the toolbars, their hot spots, the overlays and panels shown
// over the person's program) never take the keyboard focus: key strokes, scrolling and window
// commands then act on the program the person was using, which stays the active window while
// Ravix's windows come and go. Nor does another program close them: without its hot spots and
// toolbars the person could not reach Ravix by gaze again. GUI thread.
#pragma once

#include <QCloseEvent>
#include <QWidget>
#include <QtDebug>

namespace ravix {

// Tells the window manager that `window` takes no keyboard focus (ICCCM input hint false) and
// shows it without activating it. Call before the window is first shown; keeps the window's
// other flags.
inline void keepKeyboardFocusAway(QWidget& window) {
  window.setWindowFlag(Qt::WindowDoesNotAcceptFocus, true);
  window.setAttribute(Qt::WA_ShowWithoutActivating);
}

// For a gaze window's closeEvent: a close request that came from outside the program (another
// program's or the window manager's WM_DELETE_WINDOW, which reaches the window as a spontaneous
// close event) is refused and logged, and true returned; Ravix's own close() is left to go on.
inline bool refuseOutsideClose(QWidget& window, QCloseEvent& event) {
  if (!event.spontaneous()) return false;
  event.ignore();
  qWarning().noquote() << QStringLiteral(
                              "Another program asked the window \"%1\" (%2) to close; it stays, as "
                              "the person needs it to use Ravix by gaze")
                              .arg(window.windowTitle(), window.objectName());
  return true;
}

}  // namespace ravix
