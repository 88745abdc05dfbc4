// The magnifier: shows the screen area around the gaze point enlarged f times beside that area,
// so that a second look at the enlarged copy picks the exact pixel. The main dialog opens it at
// the gaze point and maps the next gaze click through it. The picture is taken from the X
// screen when it opens and scaled by nearest neighbour (each screen pixel becomes an f x f
// block). The window is an overlay that takes clicks: a click in it is reported, and the main
// dialog's next frame maps the gaze through it. While it is open it holds the pointer, so that a
// click anywhere is its click: a switch that clicks the mouse clicks where the cursor stands,
// and the cursor stays where the magnifier was opened, beside it, over the person's program.
// While another program holds the pointer (a menu, a drag), the magnifier cannot: a switch click
// then goes to that program. The magnifier says so, in the tracker log once an opening and on
// itself with a red frame while it lasts, and takes the pointer the moment that program lets go,
// for as long as it is open, so that a switch click never reaches the program under the cursor
// beside the point the magnified copy picks.
//
// Threads: user-interface thread only.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include "ZoomGeometry.h"

namespace vistrel {

// Each pixel of the image becomes a factor x factor block (a factor below 1 is taken as 1).
QImage MagnifyNearest(const QImage& source, int factor);

class CZoom : public QWidget {
  Q_OBJECT

 public:
  // parent: the window it belongs to (it stays a window of its own), so that it takes clicks
  // while that window runs modally.
  explicit CZoom(QWidget* parent = nullptr);

  // Places the magnifier for the gaze point, takes the picture of its source area and shows it
  // without activation.
  void Open(LPoint gaze, int factor, const DisplayMetrics& display);
  void Close();
  bool isOpen() const { return isVisible(); }
  // Whether the open magnifier holds the pointer (another program may hold it for a while).
  bool holdsPointer() const { return holdsPointer_; }
  // Whether it shows that another program holds the pointer.
  bool showsPointerNotice() const { return isOpen() && pointerRefusedTold_ && !holdsPointer_; }
  // How often the open magnifier tries again to take the pointer that another program holds.
  static constexpr int kPointerRetryMs = 50;

  // The screen pixel shown at the screen point; false when the point lies outside the window.
  bool MapToScreen(LPoint screen, LPoint& source) const {
    return MagnifierToScreen(placement_, screen, source);
  }

  const MagnifierPlacement& placement() const { return placement_; }
  const QImage& picture() const { return picture_; }

 signals:
  // The left mouse button went up in the open magnifier.
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // Takes the pointer while the magnifier is open, trying again every kPointerRetryMs while
  // another program holds it.
  void HoldPointer();
  void ReleasePointer();

  MagnifierPlacement placement_;
  QImage picture_;
  bool holdsPointer_ = false;
  // Another program held the pointer since this opening (said in the log).
  bool pointerRefusedTold_ = false;
  QTimer pointerRetry_;
};

}  // namespace vistrel
