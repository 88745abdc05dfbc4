// A gaze point of the device in screen pixels, and the screen area the device's gaze
// percentages are mapped onto. Plain values, any thread.
#pragma once

#include <QMetaType>

namespace ravix {

struct GazePoint {
  double x = 0;  // screen pixels
  double y = 0;
  double timestampMs = 0;  // the frame's
  bool valid = false;
};

// The output area: left and top are the first pixel, right and bottom the edge just past the
// last one (an inclusive rectangle 0, 0, 1919, 1079 becomes 0, 0, 1920, 1080).
struct GazeOutputRect {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  static GazeOutputRect fromInclusive(int left, int top, int right, int bottom) {
    return {double(left), double(top), double(right) + 1, double(bottom) + 1};
  }
  // The screen point of gaze given in percent of the area (0 the left or top edge, 100 the
  // right or bottom edge); not clamped.
  double xFor(double xPercent) const { return left + (right - left) * xPercent / 100.0; }
  double yFor(double yPercent) const { return top + (bottom - top) * yPercent / 100.0; }
};

}  // namespace ravix

Q_DECLARE_METATYPE(ravix::GazePoint)
