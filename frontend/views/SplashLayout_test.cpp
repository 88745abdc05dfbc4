// The start-up splash's layout: the picture scaled into two thirds of its screen, the status
// line and the bar scaled with it, the splash centred on the ScreenId screen (Qt's offscreen
// platform with two 1920 x 1080 screens side by side), a missing picture, and a bar that stays
// full however many steps are shown.
#include "SplashLayout.h"

#include <gtest/gtest.h>

#include <QPixmap>
#include <QProgressBar>
#include "Settings.h"
#include <string>

#include "CSplashScreen.h"
#include "SettingsTestFolder.h"
#include "TestApplication.h"

namespace ravix {
namespace {

// These equal the two screens of the offscreen test platform.
const QRect kFirstScreen(0, 0, 1920, 1080);
const QRect kSecondScreen(1920, 0, 1920, 1080);

// A text form of a rectangle, for the failure messages.
std::string describe(QRect r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
         "x" + std::to_string(r.height());
}

TEST(SplashLayoutTest, ThePictureIsScaledIntoTwoThirdsOfTheScreenAndTheLayoutWithIt) {
  struct Case {
    const char* name;
    QSize picture;
    QRect screen;
    QSize size;
    double scale;
    QPoint textOffset;
    QRect bar;
    int barMaximum;
    QPoint position;
  };
  // 800 x 1000 is too high only, so it is fitted to height 713: width 570, scale 570 / 800 =
  // 0.7125. For 40000 x 30000 the 4:3 shape limits it by height to 950 x 713. The bar then gets
  // 0.02375 * 730 = 17 pixels of width, while its height of 0 is raised to 1.
  const Case cases[] = {
      {"800x600 fits unscaled",
       {800, 600},
       kFirstScreen,
       {800, 600},
       1.0,
       {115, 585},
       {100, 620, 730, 10},
       20,
       {560, 240}},
      {"1600x900 on 1920x1080",
       {1600, 900},
       kFirstScreen,
       {1267, 713},
       0.791875,
       {91, 463},
       {79, 490, 578, 7},
       15,
       {326, 183}},
      {"1600x900 on the second screen",
       {1600, 900},
       kSecondScreen,
       {1267, 713},
       0.791875,
       {91, 463},
       {79, 490, 578, 7},
       15,
       {2246, 183}},
      {"too high only",
       {800, 1000},
       kFirstScreen,
       {570, 713},
       0.7125,
       {81, 416},
       {71, 441, 520, 7},
       14,
       {675, 183}},
      {"missing: the design size",
       {},
       kFirstScreen,
       kSplashDesignSize,
       1.0,
       {115, 585},
       {100, 620, 730, 10},
       20,
       {495, 210}},
      // Far larger than the screen: still a bar of one step and one pixel.
      {"40000x30000",
       {40000, 30000},
       kFirstScreen,
       {950, 713},
       0.02375,
       {2, 13},
       {2, 14, 17, 1},
       1,
       {485, 183}},
  };
  for (const Case& c : cases) {
    const SplashLayout layout = splashLayout(c.picture, c.screen);
    EXPECT_EQ(layout.pictureSize, c.size) << c.name;
    // The scale is a quotient of integers, so it is compared with EXPECT_DOUBLE_EQ's tolerance.
    EXPECT_DOUBLE_EQ(layout.scale, c.scale) << c.name;
    EXPECT_EQ(layout.textOffset, c.textOffset) << c.name;
    EXPECT_EQ(layout.barGeometry, c.bar) << c.name << ": " << describe(layout.barGeometry);
    EXPECT_EQ(layout.barMaximum, c.barMaximum) << c.name;
    EXPECT_EQ(layout.position, c.position) << c.name;
    // However large the picture, the placed splash must lie wholly on its screen.
    const QRect placed(layout.position, layout.pictureSize);
    EXPECT_TRUE(c.screen.contains(placed)) << c.name << ": " << describe(placed);
  }
}

TEST(SplashLayoutTest, AScreenOfNoSizeNeitherScalesNorMoves) {
  // A screen of no size skips scaling even for a picture that a real screen would shrink, and
  // leaves the position at its default (0, 0).
  const SplashLayout layout = splashLayout({1600, 900}, QRect());
  EXPECT_EQ(layout.pictureSize, QSize(1600, 900));
  EXPECT_EQ(layout.position, QPoint(0, 0));
}

class SplashScreenTest : public SettingsTestFolder {
 protected:
  void SetUp() override {
    testApplication();
    SettingsTestFolder::SetUp();
    // Without the two-screen platform every position below would be wrong, so the fixture stops
    // early.
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "the two-screen test platform is missing";
  }
  // A solid picture, because only its size matters to the layout.
  static QPixmap picture(QSize size) {
    QPixmap p(size);
    p.fill(Qt::blue);
    return p;
  }
};

TEST_F(SplashScreenTest, ThePictureIsScaledAndCentredOnTheScreenIdScreen) {
  struct Case {
    int screenId;
    QPoint topLeft;
  };
  // -1 and a screen that is not there mean the primary screen.
  const Case cases[] = {{-1, {326, 183}}, {0, {326, 183}}, {1, {2246, 183}}, {7, {326, 183}}};
  for (const Case& c : cases) {
    // ScreenId is written before each splash is built, so the new splash sees this case's value.
    Settings().setValue(QStringLiteral("ScreenId"), c.screenId);
    CSplashScreen splash(picture({1600, 900}));
    const std::string name = "ScreenId " + std::to_string(c.screenId);
    EXPECT_EQ(splash.size(), QSize(1267, 713)) << name;
    EXPECT_EQ(splash.picture().size(), QSize(1267, 713)) << name;
    EXPECT_EQ(splash.pos(), c.topLeft) << name;
    EXPECT_EQ(splash.textOffset(), QPoint(91, 463)) << name;
    EXPECT_EQ(splash.progressBar()->geometry(), QRect(79, 490, 578, 7)) << name;
    EXPECT_EQ(splash.progressBar()->maximum(), 15) << name;
    EXPECT_FALSE(splash.progressBar()->isTextVisible()) << name;
  }
}

TEST_F(SplashScreenTest, AMissingPictureGivesAPlainSplashOfTheDesignSizeInTheMiddle) {
  Settings().setValue(QStringLiteral("ScreenId"), 1);
  // No resource has this path, so the pixmap is null. The splash still draws a picture that is not
  // null, at the design size.
  CSplashScreen splash{QPixmap(QStringLiteral(":/resources/no_such_splash.png"))};
  EXPECT_EQ(splash.size(), kSplashDesignSize);
  EXPECT_FALSE(splash.picture().isNull());
  // The splash is compared by its centre: 930 x 660 centred on the second screen's centre.
  EXPECT_EQ(QRect(splash.pos(), splash.size()).center(), kSecondScreen.center());
  EXPECT_EQ(splash.progressBar()->geometry(), QRect(100, 620, 730, 10));
}

TEST_F(SplashScreenTest, EachMessageMovesTheBarOnAndABarAtItsEndStaysFull) {
  CSplashScreen splash(picture({800, 600}));
  splash.show();
  // An 800 x 600 picture fits unscaled, so the bar keeps all 20 steps.
  ASSERT_EQ(splash.progressBar()->maximum(), 20);
  splash.showMessage(QStringLiteral("Reading Settings"), Qt::AlignLeft, Qt::black);
  EXPECT_EQ(splash.progressBar()->value(), 1);
  EXPECT_EQ(splash.message(), "Reading Settings");
  // Thirty more messages make 31 steps, which is beyond the bar's 20; the bar must stay at its
  // maximum.
  for (int i = 0; i < 30; ++i) splash.showMessage(QStringLiteral("step"), Qt::AlignLeft, Qt::black);
  EXPECT_EQ(splash.stepCount(), 31);
  EXPECT_EQ(splash.progressBar()->value(), 20) << "the bar left its end";
}

}  // namespace
}  // namespace ravix
