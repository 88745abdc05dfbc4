// The dwell and click indicator on its own (Qt's offscreen platform): how long its ring fills
// from the progress a dwell has made, for every dwell time including none; that the fill never
// starts over from empty; the red of a clicked dwell and the green of the next one, as painted;
// the colour a hide restores; its size.
#include "VisualIndicator.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include "Settings.h"
#include <cmath>
#include <limits>

#include "EventLoopWaits.h"
#include "SettingsTestFolder.h"
#include "TestApplication.h"

namespace ravix {
namespace {

class VisualIndicatorTest : public SettingsTestFolder {
 protected:
  void SetUp() override {
    testApplication();
    SettingsTestFolder::SetUp();
  }
  static void useDwellTime(double seconds) {
    Settings profile;
    profile.setValue(QStringLiteral("Eye_Dwell/eye_dwell_time"), seconds);
    profile.sync();
  }
  // The colour painted in the middle of the ring's band, to the right of the centre.
  static QColor ringPaint(VisualIndicator& indicator) {
    const QImage picture = indicator.grab().toImage();
    return picture.pixelColor(picture.width() / 2 + picture.width() * 3 / 10, picture.height() / 2);
  }
};

TEST_F(VisualIndicatorTest, TheRingFillsOverTheShareOfTheDwellStillToCome) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double dwellSeconds;
    qreal from;
    int expectedMs;
  } cases[] = {
      {1.5, 0.0, 1500},
      {1.5, 0.3, 750},
      {1.5, 0.6, 0},
      {1.5, 0.9, 0},
      {1.5, -0.2, 1500},
      {0.0, 0.0, 0},
      {0.0, 0.3, 0},
      {-1.0, 0.0, 0},
      {nan, 0.0, 0},
      {4.0, 0.15, 3000},
      {1e12, 0.0, std::numeric_limits<int>::max()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VisualIndicator::fillMs(c.dwellSeconds, c.from), c.expectedMs)
        << "dwell " << c.dwellSeconds << " s from " << c.from;
  }
}

TEST_F(VisualIndicatorTest, ARingStartedFromTheProgressMadeFillsOnFromThereAndThenHides) {
  const struct {
    double dwellSeconds;
    qreal from;
  } cases[] = {{1.5, 0.0}, {1.5, 0.3}, {0.6, 0.45}, {0.0, 0.0}, {0.0, 0.3}, {1.5, 0.6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "dwell " << c.dwellSeconds << " s from " << c.from);
    useDwellTime(c.dwellSeconds);
    VisualIndicator indicator;
    indicator.setSide(40);
    indicator.startDwell(c.from);
    const int fillMs = VisualIndicator::fillMs(c.dwellSeconds, c.from);
    EXPECT_EQ(indicator.fillDurationMs(), fillMs);
    qreal lowest = indicator.dwell();
    // A ring with nothing left to fill is full at once, and hides.
    EXPECT_EQ(lowest, fillMs > 0 ? c.from : 0.0) << "the ring did not start from the progress made";
    const bool hid = processEventsUntil(
        [&] {
          if (indicator.isVisible()) lowest = std::min(lowest, indicator.dwell());
          return !indicator.isVisible();
        },
        fillMs + 10'000);
    EXPECT_TRUE(hid) << "the ring never hid once full";
    EXPECT_GE(lowest, c.from > 0 && fillMs > 0 ? c.from : 0.0) << "the fill went back";
    EXPECT_EQ(indicator.dwell(), 0.0);
    EXPECT_FALSE(indicator.isClicked());
  }
}

TEST_F(VisualIndicatorTest, AClickedDwellIsPaintedRedAndTheNextDwellGreenAgain) {
  useDwellTime(60);
  VisualIndicator indicator;
  indicator.setSide(60);
  indicator.startDwell(0.6 * 0.9);
  const QColor filling = ringPaint(indicator);
  EXPECT_GT(filling.green(), filling.red()) << qPrintable(filling.name(QColor::HexArgb));
  indicator.markClicked();
  const QColor clicked = ringPaint(indicator);
  EXPECT_GT(clicked.red(), clicked.green()) << qPrintable(clicked.name(QColor::HexArgb));
  // The next dwell starts before the clicked ring was full: it is green from the start.
  indicator.startDwell(0.6 * 0.9);
  EXPECT_FALSE(indicator.isClicked());
  const QColor next = ringPaint(indicator);
  EXPECT_GT(next.green(), next.red()) << qPrintable(next.name(QColor::HexArgb));
}

TEST_F(VisualIndicatorTest, HidingGivesTheRingItsGreenBackAndStopsTheFill) {
  useDwellTime(60);
  VisualIndicator indicator;
  indicator.setTempColor(Qt::blue);
  indicator.startDwell();
  ASSERT_EQ(indicator.ringColor(), QColor(Qt::blue));
  indicator.hide();
  EXPECT_EQ(indicator.ringColor(), QColor(Qt::green));
  EXPECT_FALSE(indicator.isFilling()) << "a hidden ring went on filling";
}

TEST_F(VisualIndicatorTest, ANewSizeKeepsAShownIndicatorWhereItStands) {
  VisualIndicator indicator;
  indicator.setSide(39);
  EXPECT_EQ(indicator.geometry(), QRect(0, 0, 39, 39));
  indicator.centreOn(QPoint(500, 400));
  indicator.show();
  indicator.setSide(61);
  EXPECT_EQ(indicator.size(), QSize(61, 61));
  EXPECT_EQ(indicator.geometry().center(), QPoint(500, 400));
  indicator.setSide(-5);
  EXPECT_EQ(indicator.size(), QSize(0, 0));
  indicator.repaint();  // an empty indicator paints without dividing by its size
}

}  // namespace
}  // namespace ravix
