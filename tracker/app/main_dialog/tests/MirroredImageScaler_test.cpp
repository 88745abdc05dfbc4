// The one-pass live image against the picture Qt draws from a mirrored copy of the image, byte
// for byte, for the camera sizes and image controls the tracker shows and for awkward ones:
// ratios that are no whole number, areas off the canvas's corner, enlargement, one pixel; drawn
// from the image itself, and from the image made at the size shown with the learned sampling
// (as the frame thread makes it); and the image control taking such an image as its canvas.
#include "MirroredImageScaler.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "ImageControl.h"
#include "ShownImage.h"

namespace vistrel {
namespace {

std::vector<std::uint8_t> Noise(int w, int h, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h);
  for (std::uint8_t& p : pixels) p = static_cast<std::uint8_t>(random());
  return pixels;
}

QImage Canvas(const QSize& size) {
  QImage canvas(size, QImage::Format_RGB32);
  canvas.fill(qRgb(10, 200, 30));  // what is left outside the area must stay
  return canvas;
}

// The first differing pixel, for the message; empty when the two are the same byte for byte.
std::string Difference(const QImage& a, const QImage& b) {
  for (int y = 0; y < a.height(); ++y) {
    if (std::memcmp(a.constScanLine(y), b.constScanLine(y), a.bytesPerLine()) == 0) continue;
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) {
        return "first difference at " + std::to_string(x) + ", " + std::to_string(y);
      }
    }
  }
  return {};
}

TEST(MirroredImageScalerTest, DrawsQtsPictureOfTheMirroredCopyByteForByte) {
  const struct {
    int imageW, imageH;
    QSize canvas;
    QRect area;
  } cases[] = {
      {1280, 960, {320, 240}, {0, 0, 320, 240}},  // default camera, main window's control
      {1280, 1024, {400, 300}, {0, 0, 400, 300}},
      {640, 480, {640, 480}, {0, 0, 640, 480}},     // one to one
      {2592, 1944, {299, 211}, {0, 0, 299, 211}},   // largest camera, odd control
      {1280, 960, {700, 500}, {37, 11, 613, 457}},  // an area inside, off the corner
      {640, 480, {333, 251}, {0, 0, 333, 251}},     // no whole-number ratio
      {16, 8, {48, 24}, {0, 0, 48, 24}},            // enlarged three times
      {100, 70, {257, 199}, {3, 5, 251, 187}},      // enlarged by no whole number
      {2048, 1536, {1, 1}, {0, 0, 1, 1}},           // one pixel
      {640, 480, {1280, 40}, {0, 0, 1280, 40}},     // wide and flat
  };
  unsigned seed = 1;
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> image = Noise(c.imageW, c.imageH, seed++);
    QImage reference = Canvas(c.canvas);
    MirroredImageScaler::DrawThroughCopy(image.data(), c.imageW, c.imageH, reference, c.area);
    QImage drawn = Canvas(c.canvas);
    MirroredImageScaler scaler;
    // Twice: the second draw uses the sampling learned by the first.
    for (int pass = 0; pass < 2; ++pass) {
      ASSERT_TRUE(scaler.Draw(image.data(), c.imageW, c.imageH, drawn, c.area));
      EXPECT_EQ(Difference(drawn, reference), "")
          << c.imageW << " x " << c.imageH << " into " << c.area.width() << " x " << c.area.height()
          << " at " << c.area.x() << ", " << c.area.y() << ", pass " << pass;
    }
    const auto sampling = scaler.Sampling(c.imageW, c.imageH, drawn, c.area);
    ASSERT_TRUE(sampling && sampling->Samples(c.imageW, c.imageH));
    std::vector<std::uint32_t> shown;
    SampleShownImage(image.data(), *sampling, shown);
    QImage fromShown = Canvas(c.canvas);
    ASSERT_TRUE(
        MirroredImageScaler::DrawShown(shown, c.area.width(), c.area.height(), fromShown, c.area));
    EXPECT_EQ(Difference(fromShown, reference), "")
        << c.imageW << " x " << c.imageH << " into " << c.area.width() << " x " << c.area.height()
        << ", made at the size shown";
  }
}

TEST(MirroredImageScalerTest, ANewImageSizeOrAreaIsSampledAfresh) {
  MirroredImageScaler scaler;
  QImage drawn = Canvas({200, 150});
  const std::vector<std::uint8_t> large = Noise(640, 480, 7);
  ASSERT_TRUE(scaler.Draw(large.data(), 640, 480, drawn, {0, 0, 200, 150}));
  for (const auto& [w, h, area] : {std::tuple{320, 240, QRect(0, 0, 200, 150)},
                                   std::tuple{320, 240, QRect(10, 10, 120, 90)}}) {
    const std::vector<std::uint8_t> image = Noise(w, h, 8);
    QImage reference = Canvas({200, 150});
    drawn = Canvas({200, 150});
    MirroredImageScaler::DrawThroughCopy(image.data(), w, h, reference, area);
    ASSERT_TRUE(scaler.Draw(image.data(), w, h, drawn, area));
    EXPECT_EQ(Difference(drawn, reference), "") << w << " x " << h << " into " << area.width();
  }
}

TEST(MirroredImageScalerTest, RefusesWhatItCannotDrawInOnePass) {
  const std::vector<std::uint8_t> image = Noise(64, 48, 3);
  MirroredImageScaler scaler;
  QImage canvas = Canvas({64, 48});
  const QImage before = canvas;
  EXPECT_FALSE(scaler.Draw(image.data(), 64, 48, canvas, {10, 10, 64, 48})) << "area off canvas";
  EXPECT_FALSE(scaler.Draw(image.data(), 64, 48, canvas, {0, 0, 0, 48})) << "empty area";
  EXPECT_FALSE(scaler.Draw(image.data(), 0, 48, canvas, {0, 0, 64, 48})) << "empty image";
  QImage argb(64, 48, QImage::Format_ARGB32_Premultiplied);
  EXPECT_FALSE(scaler.Draw(image.data(), 64, 48, argb, {0, 0, 64, 48})) << "another format";
  EXPECT_EQ(canvas, before);
}

// The frame thread's image as shown becomes the canvas, and the canvas's old pixels go back to the
// hand-over record, which the frame thread writes the next image into: the canvas must not go on
// showing them. A picture of another size is refused and leaves the canvas as it was.
class ImageControlTest : public ::testing::Test {
 protected:
  // The control is a widget: an application on the offscreen platform, unless one runs.
  static void SetUpTestSuite() {
    if (QApplication::instance() != nullptr) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "vistrel_image_control_test";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
  }
  static void TearDownTestSuite() { application_.reset(); }
  static inline std::unique_ptr<QApplication> application_;
};

TEST_F(ImageControlTest, APictureOfTheCanvasSizeBecomesTheCanvasAndTheOldPixelsGoBack) {
  ImageControl control;
  control.resize(4, 2);
  control.canvas().fill(qRgb(1, 2, 3));
  const std::uint32_t grey = 0xFF0A0A0Au;
  std::vector<std::uint32_t> picture(8, grey);
  ASSERT_TRUE(control.TakeCanvasPixels(picture, QSize(4, 2)));
  EXPECT_EQ(control.shownCanvas().pixel(3, 1), grey);
  EXPECT_EQ(picture, std::vector<std::uint32_t>(8, qRgb(1, 2, 3))) << "the old canvas went back";

  // The window draws its marks over the canvas; the record's pixels stay the frame thread's.
  QPainter(&control.canvas()).fillRect(0, 0, 4, 2, QColor(200, 0, 0));
  EXPECT_EQ(control.shownCanvas().pixel(0, 0), qRgb(200, 0, 0));
  EXPECT_EQ(picture, std::vector<std::uint32_t>(8, qRgb(1, 2, 3))) << "painted into the record";

  struct Case {
    const char* name;
    std::size_t pixels;
    QSize size;
  };
  const Case refused[] = {{"another size", 6, QSize(3, 2)}, {"too few pixels", 6, QSize(4, 2)}};
  for (const Case& c : refused) {
    std::vector<std::uint32_t> other(c.pixels, grey);
    EXPECT_FALSE(control.TakeCanvasPixels(other, c.size)) << c.name;
    EXPECT_EQ(other, std::vector<std::uint32_t>(c.pixels, grey)) << c.name;
    EXPECT_EQ(control.shownCanvas().pixel(0, 0), qRgb(200, 0, 0)) << c.name;
  }
}

}  // namespace
}  // namespace vistrel
