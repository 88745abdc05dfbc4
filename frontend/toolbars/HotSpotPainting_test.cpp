// Tests of how a hot spot is drawn on each edge: the rounded shape lies on the screen side of the
// edge line and bulges into the screen; the plain bar fills the hot spot, brightest mid-length.
#include "HotSpotPainting.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>

#include "HotSpotGeometry.h"

namespace ravix {
namespace {

constexpr int kDepth = 90;    // across the edge; 2/3 of it (60) on the screen
constexpr int kLength = 200;  // along the edge

// A point of the hot spot `across` pixels in from its outer side (beyond the screen edge) and
// `along` pixels along the edge.
QPoint at(int edge, int across, int along) {
  switch (edge) {
    case kLeftEdge:
      return {across, along};
    case kRightEdge:
      return {kDepth - 1 - across, along};
    case kTopEdge:
      return {along, across};
    default:
      return {along, kDepth - 1 - across};
  }
}

HotSpotLook lookOn(int edge, bool rounded, double opacity = 0.8) {
  const bool leftOrRight = edge == kLeftEdge || edge == kRightEdge;
  HotSpotLook look;
  look.rect = QRect(0, 0, leftOrRight ? kDepth : kLength, leftOrRight ? kLength : kDepth);
  look.edge = edge;
  look.color = Qt::darkBlue;
  look.opacity = opacity;
  look.rounded = rounded;
  look.onScreenFraction = 2.0 / 3;
  return look;
}

QImage painted(int edge, bool rounded) {
  const HotSpotLook look = lookOn(edge, rounded);
  QImage image(look.rect.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  paintHotSpot(painter, look);
  return image;
}

int alphaAt(const QImage& image, QPoint point) { return qAlpha(image.pixel(point)); }

TEST(HotSpotPaintingTest, TheRoundedShapeLiesOnTheScreenSideOfTheEdgeOnEveryEdge) {
  const struct Case {
    const char* name;
    int edge;
  } cases[] = {
      {"left", kLeftEdge}, {"right", kRightEdge}, {"top", kTopEdge}, {"bottom", kBottomEdge}};
  for (const Case& c : cases) {
    const QImage image = painted(c.edge, true);
    EXPECT_EQ(alphaAt(image, at(c.edge, 20, kLength / 2)), 0)
        << c.name << ": the part beyond the screen edge (the edge line is 30 in) stays clear";
    EXPECT_GT(alphaAt(image, at(c.edge, 35, kLength / 2)), 100)
        << c.name << ": just inside the edge, mid-length, is the brightest part";
    EXPECT_EQ(alphaAt(image, at(c.edge, kDepth - 3, 3)), 0)
        << c.name << ": the inner corners lie outside the curve";
  }
}

TEST(HotSpotPaintingTest, ThePlainBarFillsTheHotSpotBrightestAtMidLength) {
  for (int edge : {kLeftEdge, kRightEdge, kTopEdge, kBottomEdge}) {
    const QImage image = painted(edge, false);
    const int middle = alphaAt(image, at(edge, 20, kLength / 2));
    const int end = alphaAt(image, at(edge, 20, 1));
    EXPECT_GT(end, 0) << "edge " << edge << ": the whole bar is painted";
    EXPECT_GT(middle, 2 * end) << "edge " << edge << ": brightest at mid-length";
  }
}

// Where the desktop does not blend windows: the window shows only the shape, opaque, in colours
// between the hot spot's (dark blue) and the toolbars' (light grey); nothing of it is black.
TEST(HotSpotPaintingTest, TheOpaqueFormCoversOnlyTheVisibleShapeInTheToolbarsColours) {
  const QColor toolbar(200, 200, 200);
  for (int edge : {kLeftEdge, kRightEdge, kTopEdge, kBottomEdge}) {
    const OpaqueHotSpot rounded = opaqueHotSpot(lookOn(edge, true), toolbar);
    ASSERT_EQ(rounded.picture.size(), lookOn(edge, true).rect.size()) << "edge " << edge;
    EXPECT_TRUE(rounded.shape.contains(at(edge, 35, kLength / 2)))
        << "edge " << edge << ": just inside the screen edge, mid-length, is shown";
    EXPECT_FALSE(rounded.shape.contains(at(edge, 20, kLength / 2)))
        << "edge " << edge << ": the part beyond the screen edge is no part of the window";
    EXPECT_FALSE(rounded.shape.contains(at(edge, kDepth - 3, 3)))
        << "edge " << edge << ": an inner corner, outside the curve, shows the desktop";
    EXPECT_FALSE(rounded.shape.contains(at(edge, 35, 3)))
        << "edge " << edge << ": the ends of the flat side, where the look has faded out, too";

    int shown = 0;
    for (const QRect& part : rounded.shape) {
      for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
          const QRgb pixel = rounded.picture.pixel(x, y);
          ++shown;
          ASSERT_TRUE(qAlpha(pixel) == 255 && qBlue(pixel) >= 139 && qRed(pixel) <= 200)
              << "edge " << edge << ": (" << x << ", " << y << ") is #" << std::hex << pixel
              << ", not between the hot spot's colour and the toolbars'";
        }
      }
    }
    EXPECT_GT(shown, 100) << "edge " << edge;
    const QColor brightest = rounded.picture.pixelColor(at(edge, 31, kLength / 2));
    EXPECT_LT(brightest.red(), 80) << "edge " << edge << ": the middle of the flat side is "
                                   << "mostly the hot spot's colour";

    EXPECT_TRUE(opaqueHotSpot(lookOn(edge, false), toolbar)
                    .shape.xored(QRegion(lookOn(edge, false).rect))
                    .isEmpty())
        << "edge " << edge << ": the plain bar is shown whole";
  }
}

// A fade shrinks the opaque shape towards its brightest part, down to nothing.
TEST(HotSpotPaintingTest, TheOpaqueShapeShrinksAsTheHotSpotFadesAndVanishesFadedOut) {
  const QColor toolbar(200, 200, 200);
  for (bool rounded : {true, false}) {
    const QRegion full = opaqueHotSpot(lookOn(kLeftEdge, rounded, 0.8), toolbar).shape;
    const QRegion faint = opaqueHotSpot(lookOn(kLeftEdge, rounded, 0.2), toolbar).shape;
    EXPECT_FALSE(faint.isEmpty()) << "rounded " << rounded;
    EXPECT_TRUE(faint.subtracted(full).isEmpty()) << "rounded " << rounded;
    EXPECT_FALSE(full.subtracted(faint).isEmpty()) << "rounded " << rounded;
    EXPECT_TRUE(opaqueHotSpot(lookOn(kLeftEdge, rounded, 0.0), toolbar).shape.isEmpty())
        << "rounded " << rounded << ": faded out, nothing of the window shows";
  }
}

}  // namespace
}  // namespace ravix
