// The main dialog's geometry: the main view's control layout (fixed pixel sizes, 3 pixels
// apart), the main view's window centred on the display, and the compact and tools views'
// place in a screen corner 10 mm in from both edges. It holds the chosen corner and the window
// rectangle of the corner views; the dialog applies the rectangles to its widgets.
//
// A window larger than the display is never placed above or left of it: its caption and its
// first buttons stay on the screen.
//
// Threads: any (plain values); the dialog uses it on the user-interface thread.
#pragma once

#include <QRect>
#include <QSize>
#include <cstdint>

#include "ScreenCorner.h"
#include "ScreenGeometry.h"

namespace vistrel {

// The main view's control rectangles in client pixels, and its client size.
struct MainViewLayout {
  QRect image;
  QRect calibrate;
  QRect playPause;
  QRect eyeTools;
  QRect exit;
  QRect enableEyeControl;
  QRect viewFullSize;
  QRect settings;
  QRect currentUser;
  QRect liveImage;  // the status label
  QSize client;
};

class MainDialogGeometry {
 public:
  // The corner the dialog starts in.
  static constexpr std::int32_t kStartCorner = kBottomRightCorner;

  explicit MainDialogGeometry(ScreenGeometry screen) : screen_(screen) {}

  // The main view's control layout (the same on every display).
  static MainViewLayout LayoutMainView();

  // The main view's window rectangle (frame included) for its client size and the window's
  // non-client extra (frame width minus client width, likewise the height), centred on the
  // display as the main view has always been placed.
  QRect MainViewFrameRect(QSize client, QSize nonClient) const;

  // The top-left screen point of a window of the size in the corner (ScreenCorner); a value that
  // is no corner is bottom right.
  QPoint CornerPosition(std::int32_t corner, QSize window) const;

  // Places a corner view of the size at the chosen corner; returns and keeps its rectangle.
  QRect PlaceAtCorner(QSize window);

  std::int32_t corner() const { return corner_; }
  void setCorner(std::int32_t corner) { corner_ = corner; }
  // The window's rectangle while it last was in a corner view.
  QRect toolWindowRect() const { return toolWindowRect_; }

 private:
  ScreenGeometry screen_;
  std::int32_t corner_ = kStartCorner;
  QRect toolWindowRect_;
};

}  // namespace vistrel
