// The user-distance bar of the compact and tools views: a grey strip beside the live image with
// a coloured marker 10 pixels high whose height in the strip shows how far the user sits from
// the camera against the reference distance (top: too close, bottom: too far), green near the
// middle and red towards the ends. The per-frame update computes the level and the colour; the
// bar only shows them.
//
// Threads: user-interface thread only.
#pragma once

#include <QColor>
#include <QWidget>

namespace vistrel {

class UserDistanceBar : public QWidget {
  Q_OBJECT

 public:
  // The bar's grey and the marker's height in pixels.
  static const QColor kBackground;
  static constexpr int kMarkerHeightPix = 10;

  // markerWidthPix: the marker's width (3 mm in pixels, nearest).
  explicit UserDistanceBar(int markerWidthPix, QWidget* parent = nullptr);

  // The marker at the level (0 top .. 1 bottom; clamped) in the colour (blue 0).
  void SetLevel(double level, int red, int green);
  double level() const { return level_; }
  QColor markerColour() const { return colour_; }
  // The marker's rectangle in the bar's client coordinates.
  QRect MarkerRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int markerWidthPix_;
  double level_ = 0.0;
  QColor colour_ = Qt::red;
};

}  // namespace vistrel
