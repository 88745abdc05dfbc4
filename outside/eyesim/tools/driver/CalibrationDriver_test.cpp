// The calibration driver: the target finders on generated screen pictures (the tracker's and
// Tarnwell's look, and Ravix's), and the driver process following a target drawn on the X screen
// through eyesim's control channel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <string>
#include <vector>

#include "OwnIpcPrefix.h"
#include "TargetFinder.h"
#include "eyesim/ControlChannel.h"

namespace eyesim::driver {
namespace {

constexpr std::uint32_t kGrey180 = 0xB4B4B4;

// A screen of `width` x `height` in `background` with a target disc of radius 20 around (cx,
// cy) (black middle of radius 5) when cx >= 0.
std::vector<std::uint32_t> Picture(int width, int height, std::uint32_t background, double cx,
                                   double cy) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, background);
  if (cx < 0) return pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double r = std::hypot(x - cx, y - cy);
      if (r <= 5.0) {
        pixels[y * width + x] = 0x000000;
      } else if (r <= 20.0) {
        pixels[y * width + x] = 0xFF000000 | kTargetDiscColour;  // the unused byte is ignored
      }
    }
  }
  return pixels;
}

TEST(TargetFinderTest, FindsTheDiscCentreOnlyOnACalibrationScreen) {
  struct Case {
    const char* name;
    std::uint32_t background;
    double cx, cy;
    bool found;
  };
  const Case cases[] = {
      {"target on the calibration grey", kGrey180, 400.0, 300.0, true},
      {"target between pixels", kGrey180, 100.5, 250.5, true},
      {"target at the edge, partly off the screen", kGrey180, 2.0, 200.0, true},
      {"no target on the grey", kGrey180, -1.0, -1.0, false},
      {"same disc on a desktop of another colour", 0x203040, 400.0, 300.0, false},
  };
  for (const Case& c : cases) {
    const int width = 640, height = 480;
    const auto pixels = Picture(width, height, c.background, c.cx, c.cy);
    const auto spot = FindTarget({pixels.data(), width, height, width});
    ASSERT_EQ(spot.has_value(), c.found) << c.name;
    if (!spot || c.cx < 20.0) continue;
    EXPECT_NEAR(spot->xPix, c.cx, 0.1) << c.name;
    EXPECT_NEAR(spot->yPix, c.cy, 0.1) << c.name;
  }
}

// A screen picture built from a plain background and a few shapes drawn in order.
class Canvas {
 public:
  Canvas(int width, int height, std::uint32_t background)
      : width_(width),
        height_(height),
        pixels_(static_cast<std::size_t>(width) * height, background) {}
  Canvas& Disc(double cx, double cy, double radius, std::uint32_t colour) {
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        if (std::hypot(x - cx, y - cy) <= radius) pixels_[y * width_ + x] = colour;
      }
    }
    return *this;
  }
  Canvas& Box(int left, int top, int width, int height, std::uint32_t colour) {
    for (int y = top; y < top + height && y < height_; ++y) {
      for (int x = left; x < left + width && x < width_; ++x) pixels_[y * width_ + x] = colour;
    }
    return *this;
  }
  ScreenPicture Picture() const { return {pixels_.data(), width_, height_, width_}; }

 private:
  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
};

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kGrey128 = 0x808080;  // the colour name "gray"
constexpr std::uint32_t kQtGrey = 0xA0A0A4;   // Qt::gray
constexpr std::uint32_t kDesktopBlue = 0x203040;

// Ravix's target around (cx, cy) on a 1280 x 960 screen: a disc of `radius` (40 when it has
// arrived, 6.25 % of the screen's width across) with a black centre of 30 % of it.
Canvas RavixScreen(std::uint32_t background, double cx, double cy, double radius,
                   std::uint32_t disc = kWhite) {
  Canvas canvas(1280, 960, background);
  canvas.Disc(cx, cy, radius, disc).Disc(cx, cy, 0.3 * radius, kBlack);
  return canvas;
}

TEST(TargetFinderTest, FindsRavixsTargetOnAPlainScreenAndNothingElse) {
  struct Case {
    const char* name;
    Canvas canvas;
    bool found;
    double cx, cy;
  };
  const Case cases[] = {
      {"arrived target on the colour named gray", RavixScreen(kGrey128, 320, 240, 40), true, 320,
       240},
      {"target shrunk to a quarter", RavixScreen(kGrey128, 100.5, 400.5, 10), true, 100.5, 400.5},
      {"failed target, red", RavixScreen(kGrey128, 500, 100, 40, kRed), true, 500, 100},
      {"another background of the person's choice", RavixScreen(kQtGrey, 200, 300, 30), true, 200,
       300},
      {"a white disc without its black centre",
       Canvas(1280, 960, kGrey128).Disc(320, 240, 40, kWhite), false, 0, 0},
      {"a white window with black text on a plain desktop",
       Canvas(1280, 960, kDesktopBlue)
           .Box(100, 100, 200, 120, kWhite)
           .Box(180, 150, 40, 12, kBlack),
       false, 0, 0},
      {"the target on a desktop of several colours",
       RavixScreen(kGrey128, 320, 240, 40).Box(0, 0, 1280, 400, kDesktopBlue), false, 0, 0},
      {"the tracker's target screen",
       Canvas(640, 480, kGrey180).Disc(400, 300, 20, 0x969696).Disc(400, 300, 5, kBlack), false, 0,
       0},
  };
  for (const Case& c : cases) {
    const auto spot = FindRavixTarget(c.canvas.Picture());
    ASSERT_EQ(spot.has_value(), c.found) << c.name;
    if (!spot) continue;
    EXPECT_NEAR(spot->xPix, c.cx, 0.5) << c.name;
    EXPECT_NEAR(spot->yPix, c.cy, 0.5) << c.name;
  }
}

TEST(TargetFinderTest, EitherScreensTargetIsFound) {
  const Canvas tracker =
      Canvas(640, 480, kGrey180).Disc(400, 300, 20, 0x969696).Disc(400, 300, 5, kBlack);
  const Canvas ravix = RavixScreen(kGrey128, 150, 120, 40);
  const auto onTracker = FindAnyTarget(tracker.Picture());
  const auto onRavix = FindAnyTarget(ravix.Picture());
  ASSERT_TRUE(onTracker && onRavix);
  EXPECT_NEAR(onTracker->xPix, 400, 0.5);
  EXPECT_NEAR(onRavix->xPix, 150, 0.5);
  EXPECT_FALSE(FindAnyTarget(Canvas(640, 480, kDesktopBlue).Picture()));
}

// A full-screen calibration-like screen with a target at a settable point.
class TargetScreen : public QWidget {
 public:
  TargetScreen() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setGeometry(QGuiApplication::primaryScreen()->geometry());
  }
  void MoveTarget(QPoint at) {
    target_ = at;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(180, 180, 180));
    painter.setPen(Qt::black);
    painter.setBrush(QColor(150, 150, 150));
    painter.drawEllipse(target_, 30, 30);
    painter.setBrush(QColor(0, 190, 0));
    painter.drawEllipse(target_, 6, 6);
  }

 private:
  QPoint target_{400, 300};
};

bool LooksAt(ControlChannel& channel, QPoint at) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 15000) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    const ControlCommand command = channel.read();
    if (command.lookAtPoint && std::abs(command.gazePix.x - at.x()) < 1.5 &&
        std::abs(command.gazePix.y - at.y()) < 1.5) {
      return true;
    }
  }
  return false;
}

TEST(CalibrationDriverTest, TheDriverTellsTheSimulatedUserToLookAtTheTargetOnTheScreen) {
  const platform::testing::OwnIpcPrefix prefix("t" + std::to_string(::getpid()) + "_driver_");
  auto channel = ControlChannel::open();
  ASSERT_TRUE(channel);

  TargetScreen screen;
  screen.show();
  QProcess driver;
  driver.start(DRIVER_PATH, {"--seconds", "40"});
  ASSERT_TRUE(driver.waitForStarted(10000));

  EXPECT_TRUE(LooksAt(*channel, {400, 300}));
  screen.MoveTarget({900, 700});
  EXPECT_TRUE(LooksAt(*channel, {900, 700}));

  screen.hide();
  QElapsedTimer timer;
  timer.start();
  while (channel->read().lookAtPoint && timer.elapsed() < 15000) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  EXPECT_FALSE(channel->read().lookAtPoint) << "the gaze goes back to the scenario";
  driver.kill();
  driver.waitForFinished(5000);
}

// With --seconds the driver ends by itself, cleanly (it lets go of its shared picture of the
// screen before it closes the display).
TEST(CalibrationDriverTest, TheDriverEndsCleanlyAfterItsSeconds) {
  const platform::testing::OwnIpcPrefix prefix("t" + std::to_string(::getpid()) + "_driver_end_");
  TargetScreen screen;
  screen.show();
  QProcess driver;
  driver.setProcessChannelMode(QProcess::ForwardedChannels);
  driver.start(DRIVER_PATH, {"--seconds", "1"});
  ASSERT_TRUE(driver.waitForStarted(10000));
  QElapsedTimer timer;
  timer.start();
  while (driver.state() != QProcess::NotRunning && timer.elapsed() < 30000) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    driver.waitForFinished(20);
  }
  ASSERT_EQ(driver.state(), QProcess::NotRunning) << "waited 30 s for the driver of 1 s to end";
  EXPECT_EQ(driver.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(driver.exitCode(), 0);
}

}  // namespace
}  // namespace eyesim::driver

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
