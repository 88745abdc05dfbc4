// Where a zoom click magnifies and where it shows the picture: the origin rectangle (15 % of the
// clicked screen's width and height, centred on the gaze and kept on that screen) and the zoom
// rectangle (beside, above or below the origin on the same screen, or centred on the target
// screen when the person chose another one). Pure functions over screen geometries in global
// desktop pixels, so the placement can be checked without a display.
//
// Every limit is taken from the screen's own origin: a screen left of or above the primary one
// (negative coordinates) or beside it keeps the picture on itself. A picture sent to another
// screen keeps the clicked screen's aspect ratio and fits the target in both axes.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

namespace ravix {

struct ZoomPlacement {
  QRect origin;  // the area magnified, inside the clicked screen
  QRect zoom;    // where the magnified picture is shown; empty when no room was found
};

// The margin in pixels between the picture and its screen's edges or the origin rectangle.
inline constexpr int kZoomMarginPix = 50;

// The index in `screens` of the screen that contains `point`, else of the one nearest to it
// (the gaze may rest just beyond the desktop's edge); -1 only when `screens` is empty.
int screenIndexForPoint(const QList<QRect>& screens, QPoint point);

// The placement of a zoom centred on `centre` on `clickScreen` (the screen that holds the
// centre), shown on `targetScreen` (the profile's ScreenId screen). Both screens must be
// non-empty. Reals are truncated toward zero, as are the integer halvings.
ZoomPlacement zoomPlacement(QPoint centre, const QRect& clickScreen, const QRect& targetScreen);

}  // namespace ravix
