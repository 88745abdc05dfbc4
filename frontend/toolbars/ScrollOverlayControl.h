// What the scrolling toggles need of the gaze scrolling overlay: switching vertical and
// horizontal gaze scrolling on and off, its scroll mode, and a signal whenever the mode changes.
// The overlay implements it; the toolbar manager hands it to every scrolling toggle.
// GUI thread only.
#pragma once

#include <QObject>

namespace ravix {

class ScrollOverlayControl : public QObject {
  Q_OBJECT

 public:
  // The overlay's scroll modes.
  enum ScrollMode { kNone = 0, kVertical = 1, kHorizontal = 2, kBoth = 3 };

  using QObject::QObject;
  ~ScrollOverlayControl() override = default;

  virtual void setVerticalScrolling(bool on) = 0;
  virtual void setHorizontalScrolling(bool on) = 0;
  virtual int scrollMode() const = 0;

 signals:
  void updateScrollState();
};

}  // namespace ravix
