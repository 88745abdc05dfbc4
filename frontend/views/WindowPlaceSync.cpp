// Qt's place of a top-level window checked against the X server's, and put right.
#include "WindowPlaceSync.h"

#include <QDebug>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include "platform/x11/QtWindowId.h"
#include "platform/x11/WindowSearch.h"
#include "platform/x11/X11Display.h"

namespace ravix {

WindowPlaceSync::WindowPlaceSync(QWidget& window) : window_(window) {}

WindowPlaceSync::~WindowPlaceSync() = default;

bool WindowPlaceSync::check() {
  if (!window_.isVisible() || !window_.windowHandle()) return false;
  if (lastCheck_.isValid() && lastCheck_.elapsed() < kCheckEveryMs) return false;
  lastCheck_.start();
  const std::uint32_t id = platform::windowIdOf(window_);
  if (id == 0) return false;  // not on X11
  if (!display_) display_ = std::make_unique<platform::X11Display>();
  const std::optional<platform::WindowPlacement> placement =
      platform::windowPlacement(*display_, id);
  if (!placement || !placement->viewable) return false;
  const QPoint server(placement->topLeft.xPix, placement->topLeft.yPix);
  const QPoint qt = window_.mapToGlobal(QPoint(0, 0));
  if (server == qt) {
    lastMismatch_.reset();
    return false;
  }
  // A move under way (the program's own, not yet carried out or not yet reported) differs for a
  // moment; only a difference that holds from one check to the next is Qt's mistake.
  const std::pair<QPoint, QPoint> mismatch{server, qt};
  if (lastMismatch_ != mismatch) {
    lastMismatch_ = mismatch;
    return false;
  }
  lastMismatch_.reset();
  qDebug() << "  Qt has the window" << window_.windowTitle() << "at" << qt << "where it stands at"
           << server << "; asking for its place again";
  // The request goes to the window manager, whose answer (a configure notice with the place)
  // is what Qt takes its window's place from.
  window_.windowHandle()->setPosition(server);
  return true;
}

}  // namespace ravix
