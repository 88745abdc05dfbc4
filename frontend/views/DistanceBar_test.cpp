// The distance bar: which LED lights in which colour, how the unlit ones fade, and what the 15
// labels show after a distance.
#include "DistanceBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cmath>
#include <limits>

namespace ravix {
namespace {

// Gives each colour a readable name for the failure messages; the "?" after the switch covers a
// value outside the four enumerators.
const char* colourName(LedColour colour) {
  switch (colour) {
    case LedColour::Green:
      return "green";
    case LedColour::Yellow:
      return "yellow";
    case LedColour::Orange:
      return "orange";
    case LedColour::Red:
      return "red";
  }
  return "?";
}

// Each case is traced through litLedFor with target 65 and range 30, so the bar spans 50 to 80 cm
// and one LED step is 30 / 14 cm.
TEST(DistanceLeds, TheDefaultTargetAndRangeLightTheLedOfTheDistanceInItsColour) {
  struct Case {
    double distanceCm;
    int led;
    LedColour colour;
  };
  // For example, 73 cm gives 14 x (73 - 50) / 30 + 0.5 = 11.2, so LED 11. Its error of 8 is above
  // 0.25 x 30 = 7.5 but not above 0.4 x 30 = 12, so it is yellow. 80 and 50 cm have an error of
  // 15, which is not above the half range, so they are orange. 81 and 40 cm are red.
  const Case cases[] = {
      {65, 7, LedColour::Green},   {58, 4, LedColour::Green},   {72, 10, LedColour::Green},
      {73, 11, LedColour::Yellow}, {78, 13, LedColour::Orange}, {80, 14, LedColour::Orange},
      {81, 14, LedColour::Red},    {50, 0, LedColour::Orange},  {40, 0, LedColour::Red},
      {200, 14, LedColour::Red},
  };
  for (const Case& c : cases) {
    const std::optional<LitLed> lit = litLedFor(c.distanceCm, 65, 30);
    // ASSERT stops this case before lit is dereferenced when nothing lit.
    ASSERT_TRUE(lit.has_value()) << c.distanceCm << " cm";
    EXPECT_EQ(lit->index, c.led) << c.distanceCm << " cm";
    EXPECT_EQ(lit->colour, c.colour) << c.distanceCm << " cm lit " << colourName(lit->colour)
                                     << ", wanted " << colourName(c.colour);
  }
}

TEST(DistanceLeds, NoDistanceLightsNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // -1 is the clearing value, 0 and the negatives are no distance, and NaN and infinity fail the
  // finiteness check.
  for (double distance : {-1.0, 0.0, -20.0, nan, std::numeric_limits<double>::infinity()}) {
    EXPECT_FALSE(litLedFor(distance, 65, 30).has_value()) << distance;
  }
  EXPECT_FALSE(litLedFor(65, nan, 30).has_value()) << "a target that is not a number";
}

TEST(DistanceLeds, ARangeOfZeroTellsNearerFartherAndOnTargetWithoutDividing) {
  struct Case {
    double distanceCm;
    double rangeCm;
    int led;
  };
  // With no usable range the LED only tells the side: nearer gives 0, farther gives 14, and
  // exactly on target gives 15 / 2 = 7.
  const Case cases[] = {{60, 0, 0}, {65, 0, 7}, {70, 0, 14}, {60, -5, 0}, {70, -5, 14}};
  for (const Case& c : cases) {
    const std::optional<LitLed> lit = litLedFor(c.distanceCm, 65, c.rangeCm);
    ASSERT_TRUE(lit.has_value()) << c.distanceCm << " cm, range " << c.rangeCm;
    EXPECT_EQ(lit->index, c.led) << c.distanceCm << " cm, range " << c.rangeCm;
  }
}

TEST(DistanceLeds, UnlitLedsFadeFromTheMiddleToHalfAtBothEnds) {
  // Each value is 1.5 - |7 - i| / 7, clamped to 1; for example, LED 1 gives 1.5 - 6/7 = 0.643.
  const double expected[kDistanceLedCount] = {0.5, 0.643, 0.786, 0.929, 1,     1,     1,  1,
                                              1,   1,     1,     0.929, 0.786, 0.643, 0.5};
  for (int i = 0; i < kDistanceLedCount; ++i) {
    EXPECT_NEAR(offLedOpacity(i), expected[i], 0.001) << "LED " << i;
  }
  // With one LED the centre is 0, and the early return avoids dividing by it.
  EXPECT_EQ(offLedOpacity(0, 1), 1.0) << "a single LED has no ends to fade";
  // With four LEDs the centre is 2 - 0.5 = 1.5, so LED 0 gets 1.5 - 1.5 / 1.5 = 0.5, and LED 3
  // gets the same.
  EXPECT_NEAR(offLedOpacity(0, 4), 0.5, 1e-9) << "an even count fades around its middle";
  EXPECT_NEAR(offLedOpacity(3, 4), 0.5, 1e-9);
}

// The alpha of a picture's centre pixel, 0..1.
double centreAlpha(const QPixmap& pixmap) {
  // The pixmap is converted to a QImage so that its pixels can be read; qAlpha gives 0..255.
  const QImage image = pixmap.toImage();
  return qAlpha(image.pixel(image.width() / 2, image.height() / 2)) / 255.0;
}

class DistanceBarTest : public ::testing::Test {
 protected:
  // The bar loads its LED pictures from the program's images folder when it is built.
  DistanceBar bar{DistanceBar::programImagesFolder()};

  void SetUp() override {
    // Stops each fixture test early when the pictures did not load, since every comparison below
    // would then be between null pictures.
    ASSERT_FALSE(bar.offPixmap().isNull())
        << "the LED pictures in " << DistanceBar::programImagesFolder().toStdString();
  }
};

TEST_F(DistanceBarTest, ADistanceLightsItsLedUnfadedAndFadesTheOthersUnlit) {
  bar.setTargetAndRange(65, 30);
  bar.setDistanceLight(73);
  ASSERT_EQ(bar.leds().size(), kDistanceLedCount);
  // The unlit picture's own alpha is the base: a faded LED should show that alpha times its
  // opacity, within 0.02 for the rounding to 8-bit alpha.
  const double offAlpha = centreAlpha(bar.offPixmap());
  for (int i = 0; i < kDistanceLedCount; ++i) {
    const QPixmap shown = bar.leds()[i]->pixmap();
    // 73 cm with target 65 and range 30 is LED 11 in yellow, as traced in the first test.
    if (i == 11) {
      EXPECT_EQ(shown.toImage(), bar.litPixmap(LedColour::Yellow).toImage())
          << "LED 11 shows the yellow picture as it is";
    } else {
      EXPECT_NEAR(centreAlpha(shown), offAlpha * offLedOpacity(i), 0.02) << "LED " << i;
    }
  }
}

TEST_F(DistanceBarTest, MinusOneClearsALitLed) {
  // No target is set here, so the test expects the bar's starting target and range to put 65 cm on
  // LED 7 in green.
  bar.setDistanceLight(65);
  ASSERT_EQ(bar.leds()[7]->pixmap().toImage(), bar.litPixmap(LedColour::Green).toImage());
  // -1 must return every LED to its unlit, faded look, including LED 7, which was lit.
  bar.setDistanceLight(-1);
  const double offAlpha = centreAlpha(bar.offPixmap());
  for (int i = 0; i < kDistanceLedCount; ++i) {
    EXPECT_NEAR(centreAlpha(bar.leds()[i]->pixmap()), offAlpha * offLedOpacity(i), 0.02)
        << "LED " << i;
  }
}

TEST_F(DistanceBarTest, LedHeightScalesThePicturesAndKeepsTheLastDistance) {
  // 40 cm lies below the 50 cm end, so LED 0 lights red (error 25, above the half range of 15);
  // the height change must redraw it rather than drop it.
  bar.setDistanceLight(40);
  bar.setLedHeight(21);
  EXPECT_EQ(bar.offPixmap().height(), 21);
  EXPECT_EQ(bar.leds()[0]->pixmap().toImage(), bar.litPixmap(LedColour::Red).toImage())
      << "the red LED is drawn again at the new height";
}

TEST(DistanceBarMissingPictures, AMissingFolderGivesEmptyLedsAndNoCrash) {
  // The path does not exist, so every picture loads null.
  DistanceBar bar(QStringLiteral("/nonexistent/images"));
  bar.setLedHeight(20);
  bar.setDistanceLight(65);
  bar.setDistanceLight(-1);
  // After the clear, LED 7 holds the null unlit picture rather than a stale lit one.
  EXPECT_TRUE(bar.leds()[7]->pixmap().isNull());
}

TEST(DistanceBarOpacity, SetLedOpacityRedrawsThePictureFadedAndLeavesAnEmptyLabelAlone) {
  QPixmap solid(8, 8);
  solid.fill(Qt::red);
  QLabel label;
  label.setPixmap(solid);
  // A solid, fully opaque picture faded to 0.25 gives a centre alpha of 0.25 and keeps its 8 x 8
  // size.
  DistanceBar::setLedOpacity(&label, 0.25);
  EXPECT_EQ(label.pixmap().size(), solid.size());
  EXPECT_NEAR(centreAlpha(label.pixmap()), 0.25, 0.01);
  DistanceBar::setLedOpacity(&label, 4.0);  // clamped: stays as faded as it was drawn
  EXPECT_NEAR(centreAlpha(label.pixmap()), 0.25, 0.01);

  QLabel empty;
  // A label without a picture and a null label must both be left alone without a crash.
  DistanceBar::setLedOpacity(&empty, 0.5);
  EXPECT_TRUE(empty.pixmap().isNull());
  DistanceBar::setLedOpacity(nullptr, 0.5);
}

}  // namespace
}  // namespace ravix
