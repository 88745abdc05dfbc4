// The live view's distance bar.
#include "DistanceBar.h"

#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "ProgramFiles.h"

namespace ravix {
namespace {

// The order must match LedColour, because lit_ is indexed by the colour's number.
constexpr const char* kLitFiles[] = {"icon_led_green.png", "icon_led_yellow.png",
                                     "icon_led_orange.png", "icon_led_red.png"};

QPixmap loadLed(const QString& folder, const char* file, int height) {
  QPixmap pixmap(folder + QLatin1Char('/') + QLatin1String(file));
  // A picture that failed to load, or a height of 0 or less, is returned unscaled.
  if (pixmap.isNull() || height <= 0) return pixmap;
  return pixmap.scaledToHeight(height, Qt::SmoothTransformation);
}

}  // namespace

DistanceBar::DistanceBar(const QString& imagesFolder, QWidget* parent)
    : QWidget(parent), imagesFolder_(imagesFolder) {
  // No margins or spacing, so the LEDs sit flush in one column.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The pictures are loaded before the labels exist, so each label starts with the unlit picture.
  loadPixmaps();
  for (int i = 0; i < kDistanceLedCount; ++i) {
    // Parented to the bar, so Qt deletes the labels with it.
    auto* led = new TransparentQLabel(this);
    led->setScaledContents(true);
    led->setPixmap(off_);
    column->addWidget(led);
    leds_.append(led);
  }
}

DistanceBar::~DistanceBar() = default;

QString DistanceBar::programImagesFolder() { return programFile(QStringLiteral("./images")); }

void DistanceBar::setTargetAndRange(double targetCm, double rangeCm) {
  // Stored only; the bar is not redrawn until the next setDistanceLight.
  targetCm_ = targetCm;
  rangeCm_ = rangeCm;
}

void DistanceBar::setLedHeight(int heightPix) {
  ledHeight_ = heightPix;
  // Reloading from the files, rather than rescaling the current pixmaps, keeps repeated height
  // changes from compounding scaling loss.
  loadPixmaps();
  // Redraws the last distance with the new pictures.
  setDistanceLight(lastDistance_);
}

void DistanceBar::loadPixmaps() {
  off_ = loadLed(imagesFolder_, "icon_led_off.png", ledHeight_);
  for (std::size_t i = 0; i < lit_.size(); ++i) {
    lit_[i] = loadLed(imagesFolder_, kLitFiles[i], ledHeight_);
  }
}

const QPixmap& DistanceBar::litPixmap(LedColour colour) const {
  // The colour's number indexes the array directly, so LedColour values must stay within 0..3.
  return lit_[static_cast<std::size_t>(colour)];
}

void DistanceBar::setDistanceLight(qreal distanceCm) {
  // Saved so that setLedHeight can redraw the same distance.
  lastDistance_ = distanceCm;
  for (int i = 0; i < leds_.size(); ++i) {
    // Each LED is reset to the full unlit picture before fading, so the fade is never applied on
    // top of an earlier fade.
    leds_[i]->setPixmap(off_);
    setLedOpacity(leds_[i], offLedOpacity(i, int(leds_.size())));
  }
  // Only exactly -1 clears the bar; any other value goes on to the lookup.
  if (distanceCm == -1) return;
  const std::optional<LitLed> lit = litLedFor(distanceCm, targetCm_, rangeCm_, int(leds_.size()));
  // litLedFor may light nothing, and then all LEDs stay unlit.
  if (!lit) return;
  // The lit LED replaces its faded unlit picture with the full colour picture, without fading.
  leds_[lit->index]->setPixmap(litPixmap(lit->colour));
}

void DistanceBar::setLedOpacity(QLabel* label, qreal opacity) {
  if (label == nullptr) return;
  const QPixmap source = label->pixmap();
  if (source.isNull()) return;
  // Same size and pixel ratio, so drawing at (0, 0) covers the source exactly.
  QPixmap faded(source.size());
  faded.setDevicePixelRatio(source.devicePixelRatio());
  // Starting transparent means the reduced opacity shows as fading rather than blending onto a
  // colour.
  faded.fill(Qt::transparent);
  {
    QPainter painter(&faded);
    painter.setOpacity(std::clamp(opacity, 0.0, 1.0));
    painter.drawPixmap(0, 0, source);
  }
  label->setPixmap(faded);
}

void DistanceBar::hideLeds() {
  // Only the labels are hidden; the bar widget and its state stay as they are.
  for (TransparentQLabel* led : leds_) led->hide();
}

void DistanceBar::showLeds() {
  for (TransparentQLabel* led : leds_) led->show();
}

}  // namespace ravix
