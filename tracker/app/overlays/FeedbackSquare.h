// The blink feedback square: a small grey square at the gaze point that tells a blinking user
// the eyes have been closed long enough for a click (10 pixels) or a secondary click (20
// pixels). Drawing it a second time at the same place removes it, as an inverting pen would;
// it is a click-through overlay window, so it never covers input.
//
// Threads: user-interface thread only.
#pragma once

#include <SondrelAPI/CalibrationTypes.h>

#include <QWidget>

namespace vistrel {

class FeedbackSquare : public QWidget {
  Q_OBJECT

 public:
  explicit FeedbackSquare(QWidget* parent = nullptr);

  // Shows the square of the side around the centre, or removes it when that very square is
  // shown. The square's rectangle: left x - s / 2, top y - s / 2, s by s pixels.
  void Invert(LPoint centre, int side);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace vistrel
