// Where the start-up splash puts its picture, status line and progress bar on the screen it is
// shown on. The layout is drawn for a picture of kSplashDesignSize: a picture wider or higher
// than two thirds of the screen is scaled down into that box, and every offset scales with it.
//
// Pure arithmetic; any thread.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace ravix {

// The size the splash picture is drawn for: the status line and the bar sit in its bottom band.
inline constexpr QSize kSplashDesignSize{930, 660};
// The largest share of the screen's width and height the picture may take.
inline constexpr double kSplashScreenShare = 0.66;

struct SplashLayout {
  // The picture's size on the screen (the splash's size) and the factor it was scaled by.
  QSize pictureSize;
  double scale = 1.0;
  // Where the status text's rectangle is moved to, from the splash's top left.
  QPoint textOffset;
  // The progress bar's rectangle inside the splash, and its range 0 .. barMaximum.
  QRect barGeometry;
  int barMaximum = 20;
  // The splash's top left on the desktop: its centre on the screen's centre.
  QPoint position;
};

// The layout of a picture of `pictureSize` on the screen `screen` (desktop coordinates). A
// picture of no size is laid out as one of kSplashDesignSize; a screen of no size scales and
// centres nothing. The bar always has a range of at least one step and a height of at least one
// pixel, so a picture scaled far down never shows a busy bar or none at all.
SplashLayout splashLayout(QSize pictureSize, const QRect& screen);

}  // namespace ravix
