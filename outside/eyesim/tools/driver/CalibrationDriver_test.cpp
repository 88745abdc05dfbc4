// The calibration driver: the target finders on generated screen pictures (the tracker's and
// Tarnwell's look, and Ravix's), and the driver process following a target drawn on the X screen
// through eyesim's control channel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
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
    if (!spot) continue;
    EXPECT_NEAR(spot->xPix, c.cx, 0.5) << c.name;
    EXPECT_NEAR(spot->yPix, c.cy, 0.5) << c.name;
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

// The calibration screens' targets as their programs paint them on a 1280 x 1024 screen of
// 285 x 215 mm, at every place of every layout they use.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

int RadiusPix(double mm) { return static_cast<int>(kScreenHeight * mm / 215.0); }

enum class Look { kTracker, kTrackerSampling, kTarnwell, kRavix };

const char* LookName(Look look) {
  switch (look) {
    case Look::kTracker:
      return "the tracker's grey target";
    case Look::kTrackerSampling:
      return "the tracker's green target";
    case Look::kTarnwell:
      return "Tarnwell's resting target";
    case Look::kRavix:
      return "Ravix's target";
  }
  return "";
}

// The tracker's screen: light grey, a grey disc of 15 mm radius with a black outline around a
// middle of 3 mm (black, green while sampling) with a white point of 0.5 mm, unsmoothed and
// centred on the target's pixel; the targets 3 mm in from the screen's edges. Tarnwell's
// target rests on the same places as a smoothed disc of 16 px with a middle of 4 px.
// Ravix's: a plain screen of the person's colour, a smoothed white disc 6.25 % of the screen's
// width across with a black middle of 30 % of it.
QImage TargetPicture(Look look, QPoint at) {
  QImage image(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
  QPainter painter(&image);
  const auto circle = [&](QPointF centre, double radius, QColor fill, QColor outline) {
    painter.setPen(QPen(outline, 1));
    painter.setBrush(fill);
    painter.drawEllipse(centre, radius, radius);
  };
  if (look == Look::kRavix) {
    image.fill(QColor(128, 128, 128));
    const int size = kScreenWidth / 16;
    QImage disc(size, size, QImage::Format_ARGB32_Premultiplied);
    disc.fill(Qt::transparent);
    QPainter discPainter(&disc);
    discPainter.setRenderHint(QPainter::Antialiasing);
    discPainter.setPen(Qt::NoPen);
    discPainter.setBrush(Qt::white);
    discPainter.drawEllipse(QRectF(0, 0, size, size));
    const double middle = size * 0.3;
    discPainter.setBrush(Qt::black);
    discPainter.drawEllipse(QRectF((size - middle) / 2, (size - middle) / 2, middle, middle));
    discPainter.end();
    painter.drawImage(QPointF(at) - QPointF(size / 2.0, size / 2.0), disc);
    return image;
  }
  image.fill(QColor(180, 180, 180));
  if (look == Look::kTarnwell) {
    painter.setRenderHint(QPainter::Antialiasing);
    circle(at, 16.0, QColor(150, 150, 150), Qt::black);
    circle(at, 4.0, Qt::black, Qt::black);
    circle(at, 2.0, Qt::white, Qt::white);
    return image;
  }
  const QColor middle = look == Look::kTrackerSampling ? QColor(0, 190, 0) : QColor(Qt::black);
  // Integer centres and radii, as the tracker paints them.
  const auto trackerCircle = [&](double radiusMm, QColor fill, QColor outline) {
    const int radius = RadiusPix(radiusMm);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(fill);
    painter.drawEllipse(at, radius, radius);
  };
  trackerCircle(15.0, QColor(150, 150, 150), Qt::black);
  trackerCircle(3.0, middle, Qt::black);
  trackerCircle(0.5, Qt::white, Qt::white);
  return image;
}

// The targets of a layout of `count` (16, 9 or 5): the tracker's grid `marginPix` in from the
// edges, its fifth target in the middle; Ravix's at 10 %, 50 % and 90 % (or the thirds of 10 to
// 90 % for 16).
std::vector<QPoint> Layout(int count, bool ravix) {
  const int side = count == 16 ? 4 : count == 9 ? 3 : 2;
  const auto place = [&](int i, int length) {
    if (ravix)
      return static_cast<int>(std::lround(length * (10.0 + 80.0 * i / (side - 1)) / 100.0));
    const int margin = RadiusPix(3.0);
    return margin + static_cast<int>(std::lround(i * double(length - 2 * margin) / (side - 1)));
  };
  std::vector<QPoint> targets;
  for (int row = 0; row < side; ++row) {
    for (int column = 0; column < side; ++column) {
      targets.emplace_back(place(column, kScreenWidth), place(row, kScreenHeight));
    }
  }
  if (count == 5) targets.emplace_back(kScreenWidth / 2, kScreenHeight / 2);
  return targets;
}

TEST(TargetFinderTest, LooksAtTheMiddleOfEveryTargetOfEveryLayoutWhereverItStands) {
  for (const Look look : {Look::kTracker, Look::kTrackerSampling, Look::kTarnwell, Look::kRavix}) {
    for (const int count : {16, 9, 5}) {
      for (const QPoint at : Layout(count, look == Look::kRavix)) {
        const QImage image = TargetPicture(look, at);
        const ScreenPicture picture{reinterpret_cast<const std::uint32_t*>(image.constBits()),
                                    image.width(), image.height(),
                                    static_cast<int>(image.bytesPerLine() / 4)};
        const auto spot = FindAnyTarget(picture);
        const std::string where = std::string(LookName(look)) + " of " + std::to_string(count) +
                                  " at (" + std::to_string(at.x()) + ", " + std::to_string(at.y()) +
                                  ")";
        ASSERT_TRUE(spot) << "no target found: " << where;
        EXPECT_LE(std::hypot(spot->xPix - at.x(), spot->yPix - at.y()), 1.0)
            << where << ": looked at (" << spot->xPix << ", " << spot->yPix << ")";
      }
    }
  }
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
