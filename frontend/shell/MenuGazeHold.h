// Holding back the gaze's dwells and blinks on a menu entry that came up under the resting gaze.
//
// A menu that Ravix pops up by itself (the tray menu at a second start) or that comes up where the
// person was already looking (the Profiles menu, kept on the screen, over the entry just chosen)
// may put an entry under a gaze that is resting there: the next dwell would choose it, unasked.
// The entry under the first gaze point after the menu came up is held: a dwell or blink on it is
// only a look until the gaze has left it; every other entry acts at once, and so does the held
// one once the gaze comes back to it. GUI thread only.
#pragma once

#include <QAction>
#include <QMenu>
#include <QPoint>
#include <QPointer>

namespace ravix {

class MenuGazeHold {
 public:
  // Holds the entry of `menu` that lies under the next gaze point asked about.
  void holdAtNextGaze(const QMenu& menu) {
    menu_ = &menu;
    entry_ = nullptr;
    pending_ = true;
  }
  void release() {
    menu_ = nullptr;
    entry_ = nullptr;
    pending_ = false;
  }

  // Whether a dwell or blink at `gaze` (global) may act on the menu; a gaze off the held entry
  // ends the hold.
  bool letsClickThrough(QPoint gaze) {
    if (!menu_) return true;
    if (!menu_->isVisible()) {
      release();
      return true;
    }
    const QAction* under =
        menu_->geometry().contains(gaze) ? menu_->actionAt(menu_->mapFromGlobal(gaze)) : nullptr;
    if (pending_) {
      pending_ = false;
      entry_ = under;
    }
    if (entry_ != nullptr && under == entry_) return false;
    release();
    return true;
  }

 private:
  QPointer<const QMenu> menu_;
  QPointer<const QAction> entry_;
  bool pending_ = false;
};

}  // namespace ravix
