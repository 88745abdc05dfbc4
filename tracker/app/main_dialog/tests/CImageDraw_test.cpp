// The camera image display on real windows: the image mirrored pixel for pixel, when nothing is
// drawn, the device library's display scaling, the eye marks of each eye (plus sign when its
// calibration is valid, X otherwise), the eye-symbol size history and the sample statistics.
#include "CImageDraw.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>

#include "ImageControl.h"

namespace vistrel {
namespace {

// Records what the display asks of the device library.
class FakeScaling : public DisplayScaling {
 public:
  bool DeviceOpen() override { return open; }
  std::int32_t DeviceImageWidthPix() override { return deviceWidth; }
  // Every call is recorded in sets and the value is kept in stored, which ReadScaleFactor returns.
  // The tests compare sets to count how often the display changed the device's scaling, not just
  // its final value.
  void SetScaleFactor(float factor) override {
    sets.push_back(factor);
    stored = factor;
  }
  float ReadScaleFactor() override { return stored; }
  bool open = true;
  // With a 320-pixel-wide target, this 640-pixel device width gives the expected factor 640 / 320
  // = 2.
  std::int32_t deviceWidth = 640;
  float stored = 0.0f;
  std::vector<float> sets;
};

// Each pixel holds x * 8 + y, truncated to a byte. In a 16 x 8 image that gives 128 different
// values, 0 to 127, so a mirrored or shifted pixel cannot match by chance.
FrameImage Gradient(std::int32_t w, std::int32_t h) {
  FrameImage image;
  image.widthPix = w;
  image.heightPix = h;
  // The cast comes before the multiply so the product is computed in size_t, not in int.
  image.pixels.resize(static_cast<std::size_t>(w) * h);
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x)
      image.pixels[y * w + x] = static_cast<std::uint8_t>(x * 8 + y);
  }
  return image;
}

class CImageDrawTest : public ::testing::Test {
 protected:
  // A QApplication must exist before any widget is built, and the fixture constructor builds
  // widgets. argc and argv are static because QApplication keeps referring to them for as long as
  // it lives.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "vistrel_image_draw_test";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
  }
  static void TearDownTestSuite() { application_.reset(); }

  // target_ is parented to owner_, so owner_ deletes it. The owner is shown and pending events are
  // processed so the drawing tests see a visible owner window.
  CImageDrawTest() {
    owner_.resize(400, 400);
    target_ = new ImageControl(&owner_);
    owner_.show();
    QApplication::processEvents();
  }
  // The control at the given size with a black canvas.
  ImageControl& Target(int w, int h) {
    // Filling with black after resizing means any non-black pixel a test finds was put there by
    // the display.
    target_->setGeometry(0, 0, w, h);
    target_->canvas().fill(Qt::black);
    return *target_;
  }
  QRgb Pixel(int x, int y) const { return target_->shownCanvas().pixel(x, y); }

  static inline std::unique_ptr<QApplication> application_;
  QWidget owner_;
  ImageControl* target_ = nullptr;
  // The constructor argument is the copy buffer limit in bytes. 1,000,000 holds every image here;
  // the largest is 100 x 100 = 10,000 bytes.
  CImageDraw display_{1'000'000};
  FrameReport results_;
  DisplayOptions options_;
};

TEST_F(CImageDrawTest, TheImageIsShownMirroredPixelForPixel) {
  const FrameImage image = Gradient(16, 8);
  for (const int scale : {1, 3}) {
    ImageControl& target = Target(16 * scale, 8 * scale);
    display_.DrawCameraImage(image, results_, options_, target, owner_, false,
                             QRect(0, 0, 16 * scale, 8 * scale));
    // The probe is the centre of each scaled pixel. At scale 3, image column 2 is read at window x
    // 7, inside window pixels 6 to 8. Window column 0 must show image column 15, whose value is
    // 120 + y.
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 16; ++x) {
        const int expected = image.pixels[y * 16 + (15 - x)];
        ASSERT_EQ(qGray(Pixel(x * scale + scale / 2, y * scale + scale / 2)), expected)
            << "scale " << scale << " at " << x << ", " << y;
      }
    }
  }
}

// Each case uses a fresh display, options, owner and target, so a switch set in one case cannot
// carry into the next. The test passes when both corners stay black.
TEST_F(CImageDrawTest, NothingIsDrawnWhileTheImageIsSwitchedOffOrNotSeen) {
  enum Owner { kShown, kHidden, kMinimised };
  struct Case {
    const char* name;
    Owner owner;
    std::function<void(CImageDraw&, DisplayOptions&)> setUp;
  };
  const auto none = [](CImageDraw&, DisplayOptions&) {};
  const Case cases[] = {
      {"draw-image switch off", kShown, [](CImageDraw& d, DisplayOptions&) { d.SetDrawImage(0); }},
      {"display disabled", kShown, [](CImageDraw&, DisplayOptions& o) { o.enableDisplay = false; }},
      {"owner hidden", kHidden, none},
      {"owner minimised", kMinimised, none},
      {"unknown display type", kShown,
       [](CImageDraw&, DisplayOptions& o) { o.imageDisplayType = 2; }},
  };
  const FrameImage image = Gradient(16, 8);
  for (const Case& c : cases) {
    CImageDraw display(1'000'000);
    DisplayOptions options;
    c.setUp(display, options);
    QWidget owner;
    ImageControl target(&owner);
    target.setGeometry(0, 0, 16, 8);
    target.canvas().fill(Qt::black);
    if (c.owner == kShown) owner.show();
    // Minimising is asynchronous, so the test waits until the owner reports it before drawing.
    if (c.owner == kMinimised) {
      owner.showMinimized();
      ASSERT_TRUE(QTest::qWaitFor([&] { return owner.isMinimized(); })) << c.name;
    }
    display.DrawCameraImage(image, results_, options, target, owner, false, QRect(0, 0, 16, 8));
    EXPECT_EQ(target.shownCanvas().pixel(0, 0), qRgb(0, 0, 0)) << c.name;
    EXPECT_EQ(target.shownCanvas().pixel(15, 7), qRgb(0, 0, 0)) << c.name;
  }
}

// Drawing twice with the device flag set must call SetScaleFactor only once. The factor is written
// when it changes, not on every frame.
TEST_F(CImageDrawTest, TheDeviceScalesItsImagesForTheDisplayAndStopsWhenNothingIsShown) {
  FakeScaling scaling;
  display_.SetDisplayScaling(&scaling);
  const FrameImage image = Gradient(16, 8);
  ImageControl& target = Target(320, 240);
  for (int i = 0; i < 2; ++i) {
    display_.DrawCameraImage(image, results_, options_, target, owner_, true,
                             QRect(0, 0, 320, 240));
  }
  EXPECT_EQ(scaling.sets, (std::vector<float>{2.0f})) << "640 / 320, set once";
  EXPECT_FLOAT_EQ(display_.lastDeviceScaleFactor(), 2.0f);

  display_.SetDrawImage(0);  // a calibration screen covers this window
  for (int i = 0; i < 2; ++i) {
    display_.DrawCameraImage(image, results_, options_, target, owner_, true,
                             QRect(0, 0, 320, 240));
  }
  // After drawing is switched off, the two frames add a single 0.0, so the reset is also sent only
  // once.
  EXPECT_EQ(scaling.sets, (std::vector<float>{2.0f, 0.0f})) << "switched off once";
}

TEST_F(CImageDrawTest, EachEyeInUseGetsAPlusWhenCalibratedAndAnXOtherwise) {
  // A 300 x 300 image drawn 1:1: image x maps to window 299 - x. Pupil marks are 10 pixels
  // (window height / 30), glint marks 6 (/ 50); the glints lie well away from the pupils.
  const QColor left = CImageDraw::kLeftEyeColour;
  const QColor right = CImageDraw::kRightEyeColour;
  // The glints sit 30 pixels to each side of the pupil and 40 below it, well outside the 10-pixel
  // pupil mark.
  auto eye = [](EyeSide side, double px, double py) {
    EyeMark mark;
    mark.state = kEyeFound;
    mark.side = side;
    mark.pupilXPix = px;
    mark.pupilYPix = py;
    mark.glint1XPix = px - 30;
    mark.glint1YPix = py + 40;
    mark.glint2XPix = px + 30;
    mark.glint2YPix = py + 40;
    return mark;
  };
  enum Expect { kNone, kPlus, kCross };
  struct Case {
    const char* name;
    std::int32_t eyes;  // Processing_EyesToProcess
    EyeSide firstSide;  // the first channel's side; the second has the other
    bool leftCalibrated, rightCalibrated;
    Expect leftMark, rightMark;
  };
  // A side marked kNone belongs to an eye that eyesToProcess excludes. No pupil mark and no glint
  // mark may appear for it, whatever its calibration flag says.
  const Case cases[] = {
      {"both eyes, both calibrated", kEitherEye, kLeftEye, true, true, kPlus, kPlus},
      {"both eyes, sides swapped", kBothEyes, kRightEye, true, false, kPlus, kCross},
      {"left eye only", kLeftEyeOnly, kLeftEye, false, true, kCross, kNone},
      {"right eye only", kRightEyeOnly, kRightEye, true, true, kNone, kPlus},
  };
  // The eyes are always placed by side, not by channel, so swapping firstSide only changes which
  // channel carries which eye.
  for (const Case& c : cases) {
    // The left eye at image (200, 100), the right eye at (100, 100).
    results_.channels[0] =
        c.firstSide == kLeftEye ? eye(kLeftEye, 200, 100) : eye(kRightEye, 100, 100);
    results_.channels[1] =
        c.firstSide == kLeftEye ? eye(kRightEye, 100, 100) : eye(kLeftEye, 200, 100);
    results_.leftCalibrated = c.leftCalibrated;
    results_.rightCalibrated = c.rightCalibrated;
    options_.eyesToProcess = c.eyes;
    ImageControl& target = Target(300, 300);
    display_.DrawOverlays(results_, 300, 300, options_, target, QRect(0, 0, 300, 300));

    // The point 3 pixels left of the pupil centre on its own row lies on the horizontal arm of a
    // plus but not on an X. The point 3 pixels further down lies on an X diagonal but on neither
    // arm of a plus. For the left eye at image x 200 (window x 99), the probes are (96, 100) and
    // (96, 103).
    for (const auto& [px, expect, colour] :
         {std::tuple{200, c.leftMark, left}, std::tuple{100, c.rightMark, right}}) {
      const int wx = 299 - px;
      const bool onHorizontal = Pixel(wx - 3, 100) == colour.rgb();
      const bool onDiagonal = Pixel(wx - 3, 103) == colour.rgb();
      EXPECT_EQ(onHorizontal, expect == kPlus) << c.name << ", eye at " << px;
      EXPECT_EQ(onDiagonal, expect == kCross) << c.name << ", eye at " << px;
      // The first glint sits at image (px - 30, 140). It is drawn for a plus and for an X alike,
      // so it tells whether the eye is in use at all. For px 200 it lands at window (129, 140).
      const bool glint = Pixel(299 - (px - 30), 140) == colour.rgb();
      EXPECT_EQ(glint, expect != kNone) << c.name << ", glint of the eye at " << px;
    }
  }
}

// The first draw leaves the mark out because the eye is still searching. The second draw leaves it
// out because overlays are switched off, even though the eye is found. Window x 146 is on the
// horizontal arm a plus would have there.
TEST_F(CImageDrawTest, MarksAreLeftOutWhenOverlaysAreOffOrTheEyeIsNotFound) {
  results_.channels[0].state = kEyeSearching;
  results_.channels[0].side = kLeftEye;
  results_.channels[0].pupilXPix = 150;
  results_.channels[0].pupilYPix = 150;
  results_.leftCalibrated = true;
  ImageControl& target = Target(300, 300);
  display_.DrawOverlays(results_, 300, 300, options_, target, QRect(0, 0, 300, 300));
  EXPECT_EQ(Pixel(299 - 150 - 3, 150), qRgb(0, 0, 0));

  results_.channels[0].state = kEyeFound;
  display_.SetOverlay(0);
  display_.DrawOverlays(results_, 300, 300, options_, target, QRect(0, 0, 300, 300));
  EXPECT_EQ(Pixel(299 - 150 - 3, 150), qRgb(0, 0, 0));
}

// With W = 100 image pixels and w = 100 window pixels, the radii 1, 3 and 1.5 mm give 20, 60 and
// 30 pixels. The sorted middle value is 30.
TEST_F(CImageDrawTest, EyeSymbolsTakeTheMedianSizeAndStartAFreshHistoryInAnotherWindow) {
  options_.imageDisplayType = 1;
  results_.densityXPixPerMm = 10.0;
  const FrameImage image = Gradient(100, 100);
  ImageControl& target = Target(100, 100);
  // Diameter in window pixels: radius x 2 x density / W x w = radius x 20.
  for (const double radiusMm : {1.0, 3.0, 1.5}) {
    results_.channels[0].pupilRadiusMm = radiusMm;
    display_.DrawCameraImage(image, results_, options_, target, owner_, false,
                             QRect(0, 0, 100, 100));
  }
  EXPECT_EQ(display_.symbolHistoryLength(), 3u);
  EXPECT_EQ(display_.symbolSize(), 30) << "median of 20, 60 and 30";

  // Drawing into a second window discards the three earlier sizes, so only this frame's size is
  // kept.
  QWidget other;
  ImageControl otherTarget(&other);
  otherTarget.setGeometry(0, 0, 100, 100);
  other.show();
  display_.DrawCameraImage(image, results_, options_, otherTarget, other, false,
                           QRect(0, 0, 100, 100));
  EXPECT_EQ(display_.symbolHistoryLength(), 1u);
}

// A 10-pixel symbol cannot fit inside an 8-pixel window anywhere. So instead of clamping the pupil
// position, the display centres the symbol.
TEST_F(CImageDrawTest, AnEyeSymbolLargerThanItsWindowIsCentred) {
  options_.imageDisplayType = 1;
  results_.channels[0].state = kEyeFound;
  results_.channels[0].pupilXPix = 0.0;  // would clamp into an empty range
  results_.channels[0].pupilYPix = 0.0;
  const FrameImage image = Gradient(100, 100);
  ImageControl& target = Target(8, 8);
  display_.DrawCameraImage(image, results_, options_, target, owner_, false, QRect(0, 0, 8, 8));
  EXPECT_EQ(display_.symbolSize(), 10);
  EXPECT_EQ(Pixel(4, 4), qRgb(0, 0, 0)) << "the filled symbol covers the window's middle";
}

// The 16 x 8 image needs 128 bytes but the buffer holds 100, so the canvas stays black.
TEST_F(CImageDrawTest, AnImageLargerThanTheCopyBufferIsNotDrawn) {
  CImageDraw small(100);
  const FrameImage image = Gradient(16, 8);  // 128 bytes
  ImageControl& target = Target(16, 8);
  small.DrawCameraImage(image, results_, options_, target, owner_, false, QRect(0, 0, 16, 8));
  EXPECT_EQ(Pixel(8, 4), qRgb(0, 0, 0));
}

// Overwriting each pixel with its column index makes the statistics depend only on which columns
// fall inside the sampled block.
TEST_F(CImageDrawTest, SampleStatisticsCountOnlyThePixelsInsideTheImage) {
  FrameImage image = Gradient(40, 40);
  for (std::int32_t y = 0; y < 40; ++y) {
    for (std::int32_t x = 0; x < 40; ++x) image.pixels[y * 40 + x] = static_cast<std::uint8_t>(x);
  }
  struct Case {
    QPoint sample;
    bool inside;
    double mean, deviation;
  };
  // The block spans offsets -5 to 4 around the sample point, and the deviation is the population
  // one. Ten consecutive integers have variance (100 - 1) / 12 = 8.25. Columns 0 to 4 have mean 2
  // and variance (25 - 1) / 12 = 2. At (-20, -20) the block is -25 to -16, so no pixel is inside.
  const Case cases[] = {
      {{10, 10}, true, 9.5, std::sqrt(8.25)},  // x 5..14
      {{0, 0}, true, 2.0, std::sqrt(2.0)},     // x 0..4 of the block -5..4
      {{-20, -20}, false, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    // Starting at -1 makes any written value visible. The values are only compared when the call
    // reports a hit.
    double mean = -1.0;
    double deviation = -1.0;
    EXPECT_EQ(CImageDraw::SampleStatistics(image, c.sample, mean, deviation), c.inside);
    if (!c.inside) continue;
    EXPECT_NEAR(mean, c.mean, 1e-9);
    EXPECT_NEAR(deviation, c.deviation, 1e-9);
  }
  ImageControl& target = Target(40, 40);
  // The sample at (20, 20) lies fully inside the 40 x 40 image, so drawing its statistics reports
  // success.
  EXPECT_TRUE(display_.DrawSampleStatistics(image, {20, 20}, target, CImageDraw::kMagenta,
                                            QRect(0, 0, 40, 40)));
}

TEST_F(CImageDrawTest, MarkColoursOutsideThePaletteAreDrawnRed) {
  // A palette colour passes through unchanged, while any other colour falls back to red.
  EXPECT_EQ(CImageDraw::PenColour(CImageDraw::kOrange), CImageDraw::kOrange);
  EXPECT_EQ(CImageDraw::PenColour(QColor(1, 2, 3)), CImageDraw::kRed);
}

}  // namespace
}  // namespace vistrel
