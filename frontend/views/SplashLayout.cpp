// The start-up splash's layout on its screen.
#include "SplashLayout.h"

#include <algorithm>
#include <cmath>

namespace ravix {
namespace {

// The layout's places on a picture of kSplashDesignSize.
constexpr int kTextX = 115;
// These positions are on a picture of kSplashDesignSize. Each one is multiplied by the layout's
// scale.
constexpr int kTextY = 585;
constexpr int kBarX = 100;
constexpr int kBarY = 620;
constexpr int kBarWidth = 730;
constexpr int kBarHeight = 10;
constexpr int kBarSteps = 20;

// The cast truncates toward zero: 0.791875 * 115 = 91.07 gives 91.
int scaled(double scale, int value) { return static_cast<int>(scale * value); }

}  // namespace

SplashLayout splashLayout(QSize pictureSize, const QRect& screen) {
  SplashLayout layout;
  layout.pictureSize = pictureSize.isEmpty() ? kSplashDesignSize : pictureSize;
  if (!screen.isEmpty()) {
    // On a 1920 x 1080 screen, 0.66 * 1920 = 1267.2 rounds to 1267 and 0.66 * 1080 = 712.8 rounds
    // to 713.
    const QSize box(static_cast<int>(std::lround(kSplashScreenShare * screen.width())),
                    static_cast<int>(std::lround(kSplashScreenShare * screen.height())));
    // A picture is only ever shrunk. One that fits the box keeps its size and a scale of 1.
    if (layout.pictureSize.width() > box.width() || layout.pictureSize.height() > box.height()) {
      // expandedTo keeps each side at least one pixel, for a picture far thinner than the box.
      const QSize fitted = layout.pictureSize.scaled(box, Qt::KeepAspectRatio).expandedTo({1, 1});
      // The scale comes from the widths: 1267 / 1600 = 0.791875 for a 1600 x 900 picture.
      layout.scale = static_cast<double>(fitted.width()) / layout.pictureSize.width();
      layout.pictureSize = fitted;
    }
  }
  const double s = layout.scale;
  layout.textOffset = QPoint(scaled(s, kTextX), scaled(s, kTextY));
  layout.barGeometry = QRect(scaled(s, kBarX), scaled(s, kBarY), std::max(1, scaled(s, kBarWidth)),
                             std::max(1, scaled(s, kBarHeight)));
  // At scale 0.791875, 20 steps become 15. At scale 0.02375 they become 0, which the max lifts to
  // 1.
  layout.barMaximum = std::max(1, scaled(s, kBarSteps));
  if (!screen.isEmpty()) {
    const QRect splash(QPoint(0, 0), layout.pictureSize);
    // The screen (0, 0, 1920, 1080) has centre (959, 539) and a 1267 x 713 splash has centre (633,
    // 356), giving (326, 183).
    layout.position = screen.center() - splash.center();
  }
  return layout;
}

}  // namespace ravix
