// Keeps Qt's idea of where a top-level window stands in step with the X server's. Qt learns a
// window's place from the window manager's reports; a window shown while the manager was busy
// framing others (the live view shown at start) can be left with the place it had before the
// manager placed it (0, 0), though the window stands elsewhere. Every screen point mapped into
// the window (a gaze event's, by mapFromGlobal) then lands beside what is under it, and no button
// of the window answers a dwell. The X server's answer is the ground truth; when Qt's differs,
// the window's place is asked for again, and the manager's answer to that puts Qt right.
#pragma once

#include <QElapsedTimer>
#include <QPoint>
#include <memory>
#include <optional>
#include <utility>

class QWidget;

namespace platform {
class X11Display;
}

namespace ravix {

class WindowPlaceSync {
 public:
  // How often check() asks the server at most while the window is shown.
  static constexpr int kCheckEveryMs = 250;

  // `window` is a top-level widget that outlives this object.
  explicit WindowPlaceSync(QWidget& window);
  ~WindowPlaceSync();
  WindowPlaceSync(const WindowPlaceSync&) = delete;
  WindowPlaceSync& operator=(const WindowPlaceSync&) = delete;

  // Asks the server where the shown window stands (at most every kCheckEveryMs) and, when Qt has
  // had it elsewhere at this check and the one before, asks for the window's place again; true
  // when it asked. Nothing is asked off X11 or while the window is hidden.
  bool check();

 private:
  QWidget& window_;
  std::unique_ptr<platform::X11Display> display_;
  QElapsedTimer lastCheck_;
  // The server's place and Qt's at the last check, when they differed.
  std::optional<std::pair<QPoint, QPoint>> lastMismatch_;
};

}  // namespace ravix
