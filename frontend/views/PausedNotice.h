// The notice that eye tracking is paused, on the screen whether or not the desktop has a tray: a
// small frameless window beside the pause button's hot spot, kept on top and transparent to the
// pointer, so it tells the state and where to look to resume without being anything a dwell or a
// click could act on. GUI thread only.
#pragma once

#include <QIcon>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace ravix {

// Where the notice of `size` stands on `screen`: beside `hotSpot` on the screen's side of it (a
// hot spot lies partly beyond an edge), or, without a hot spot, at the screen's upper middle;
// always whole on the screen.
QRect pausedNoticeRect(QSize size, const QRect& hotSpot, const QRect& screen);

class PausedNotice : public QWidget {
  Q_OBJECT

 public:
  explicit PausedNotice(const QIcon& picture, QWidget* parent = nullptr);

  // Shows the notice on `screen` beside `hotSpot` (an empty rectangle: no pause button, so no
  // place to look at to resume).
  void showBeside(const QRect& hotSpot, const QRect& screen);
};

}  // namespace ravix
