// The live view's distance bar: a column of 15 LED labels that tells the person to come closer
// or move back. setDistanceLight() fades every LED to its unlit look and lights the one for the
// distance in its colour (DistanceLeds); -1 leaves them all unlit.
//
// The LED pictures are "icon_led_off.png", "icon_led_green.png", "icon_led_yellow.png",
// "icon_led_orange.png" and "icon_led_red.png" of the given images folder, scaled to the LED
// height; a picture that cannot be read is an empty LED. Owns its labels through Qt parenthood.
// GUI thread only.
#pragma once

#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <array>

#include "DistanceLeds.h"
#include "TransparentQLabel.h"

class QLabel;

namespace ravix {

class DistanceBar : public QWidget {
  Q_OBJECT
 public:
  // `imagesFolder`: the folder of the LED pictures (the program's "images" folder).
  explicit DistanceBar(const QString& imagesFolder, QWidget* parent = nullptr);
  ~DistanceBar() override;

  // The program's images folder: "images" beside the program.
  static QString programImagesFolder();

  // The centre (target) and the span (range) of the bar, in cm: Calibration/distance and
  // LiveView/range. Takes effect with the next distance.
  void setTargetAndRange(double targetCm, double rangeCm);
  double targetCm() const { return targetCm_; }
  double rangeCm() const { return rangeCm_; }

  // Scales the LED pictures to `heightPix` (the camera view's height / 15, truncated); 0 or less
  // keeps them unscaled. Redraws the last distance.
  void setLedHeight(int heightPix);

  // Shows `distanceCm` (-1 clears the bar).
  void setDistanceLight(qreal distanceCm);

  // Redraws the label's picture onto a transparent picture of the same size with `opacity`
  // (clamped to 0..1) and sets the result. A label without a picture stays as it is.
  static void setLedOpacity(QLabel* label, qreal opacity);

  // The 15 LED labels, top to bottom.
  const QList<TransparentQLabel*>& leds() const { return leds_; }
  void hideLeds();
  void showLeds();

  // The unscaled or scaled picture for a colour; the unlit picture for nothing.
  const QPixmap& offPixmap() const { return off_; }
  const QPixmap& litPixmap(LedColour colour) const;

 private:
  void loadPixmaps();

  QString imagesFolder_;
  double targetCm_ = 65.0;
  double rangeCm_ = 30.0;
  int ledHeight_ = 0;
  qreal lastDistance_ = -1.0;
  QPixmap off_;
  std::array<QPixmap, 4> lit_;  // by LedColour
  QList<TransparentQLabel*> leds_;
};

}  // namespace ravix
