// Tests of how a hot spot is drawn on each edge: the rounded shape lies on the screen side of the
// edge line and bulges into the screen; the plain bar fills the hot spot, brightest mid-length.
#include "HotSpotPainting.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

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

QImage painted(int edge, bool rounded) {
  const bool leftOrRight = edge == kLeftEdge || edge == kRightEdge;
  QImage image(leftOrRight ? kDepth : kLength, leftOrRight ? kLength : kDepth,
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  HotSpotLook look;
  look.rect = image.rect();
  look.edge = edge;
  look.color = Qt::darkBlue;
  look.opacity = 0.8;
  look.rounded = rounded;
  look.onScreenFraction = 2.0 / 3;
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

}  // namespace
}  // namespace ravix
