// The eye-state icons at the window's corners: their places and what a paint leaves there.
#include "EyeCornerIcons.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "DistanceBar.h"

namespace ravix {
namespace {

// With 1920 x 1080 and 50-pixel icons, the expected places follow from w - 3p = 1770, w - p =
// 1870, h - p = 1030 and 2p = 100.
TEST(EyeCornerIcons, EachCornerHoldsTheLeftIconFirstAndTheRightIconThird) {
  const auto places = cornerIconPlaces(QSize(1920, 1080), 50);
  const CornerIconPlace expected[] = {
      {{0, 0}, EyeSide::Left},       {{1770, 0}, EyeSide::Left},     {{0, 1030}, EyeSide::Left},
      {{1770, 1030}, EyeSide::Left}, {{100, 0}, EyeSide::Right},     {{1870, 0}, EyeSide::Right},
      {{100, 1030}, EyeSide::Right}, {{1870, 1030}, EyeSide::Right},
  };
  for (std::size_t i = 0; i < places.size(); ++i) {
    EXPECT_EQ(places[i].topLeft, expected[i].topLeft) << "place " << i;
    EXPECT_EQ(places[i].eye, expected[i].eye) << "place " << i;
  }
  EXPECT_EQ(eyeIconFile(EyeSide::Left, EyeState::NotFound), QStringLiteral("eIcon_l_gray.png"));
  EXPECT_EQ(eyeIconFile(EyeSide::Right, EyeState::Found), QStringLiteral("eIcon_r_green.png"));
}

// The colour at the middle of the icon's top band (the icons are filled in their state's colour).
QRgb iconColourAt(const QImage& image, QPoint topLeft) {
  // 25 across and 5 down is the middle of the top band of a 50-pixel icon, the default size the
  // test builds the icons at.
  return image.pixel(topLeft + QPoint(25, 5));
}

TEST(EyeCornerIcons, APaintDrawsEachEyesStateAtItsPlacesOnlyWhileShown) {
  EyeCornerIcons icons(DistanceBar::programImagesFolder());
  const QSize area(400, 300);
  QImage canvas(area, QImage::Format_ARGB32);

  // A black background lets a drawn pixel be told from an untouched one.
  canvas.fill(Qt::black);
  {
    QPainter painter(&canvas);
    icons.paint(painter, area);
  }
  // The icons start hidden, so the first paint must leave the top-left place black.
  EXPECT_EQ(iconColourAt(canvas, {0, 0}), QColor(Qt::black).rgb()) << "hidden icons draw nothing";

  icons.setShown(true);
  // The first call moves the left eye away from NotFound; the second call repeats the same states.
  EXPECT_TRUE(icons.setEyeStates(EyeState::Found, EyeState::NotFound));
  EXPECT_FALSE(icons.setEyeStates(EyeState::Found, EyeState::NotFound)) << "no change";
  canvas.fill(Qt::black);
  {
    QPainter painter(&canvas);
    icons.paint(painter, area);
  }
  for (const CornerIconPlace& place : cornerIconPlaces(area, 50)) {
    const QColor colour(iconColourAt(canvas, place.topLeft));
    if (place.eye == EyeSide::Left) {
      // A found eye is expected to be clearly green, with green above red by more than 60.
      EXPECT_GT(colour.green(), colour.red() + 60)
          << "a found left eye is green at " << place.topLeft.x() << "," << place.topLeft.y();
    } else {
      // Grey has red and green close together; the red check below, above 60, tells grey from the
      // black background and so shows that the icon was drawn.
      EXPECT_LT(std::abs(colour.green() - colour.red()), 20)
          << "a lost right eye is grey at " << place.topLeft.x() << "," << place.topLeft.y();
      EXPECT_GT(colour.red(), 60);
    }
  }
  // (75, 25) lies between x 50 and 100, in the middle place of the top-left block, which no icon
  // covers.
  EXPECT_EQ(QColor(canvas.pixel(75, 25)), QColor(Qt::black)) << "the middle place stays empty";
}

}  // namespace
}  // namespace ravix
