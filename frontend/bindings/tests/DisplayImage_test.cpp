// The live image of a frame: grey to RGB, mirrored, decimated by floor of the factor, and
// frames that would be read out of bounds or carry no pixels dropped.
#include "DisplayImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace ravix {
namespace {

// A 4 x 4 frame whose pixel (column i, row j) is 10 * j + i.
struct SmallFrame {
  std::vector<std::uint8_t> pixels;
  SondrelFrameData record{};
  SmallFrame(int width = 4, int height = 4) {
    for (int j = 0; j < height; ++j)
      for (int i = 0; i < width; ++i) pixels.push_back(static_cast<std::uint8_t>(10 * j + i));
    record.pixels = pixels.data();
    record.widthPix = width;
    record.heightPix = height;
  }
};

int grey(const QImage& image, int x, int y) {
  const QRgb pixel = image.pixel(x, y);
  EXPECT_EQ(qRed(pixel), qGreen(pixel));
  EXPECT_EQ(qGreen(pixel), qBlue(pixel));
  return qRed(pixel);
}

TEST(DisplayImage, AFullImageIsTheGreyFrameMirroredLeftToRight) {
  SmallFrame frame;
  DisplayImageResult result = displayImageOf(frame.record, false, {});
  ASSERT_FALSE(result.image.isNull()) << result.why.toStdString();
  EXPECT_EQ(result.image.size(), QSize(4, 4));
  EXPECT_EQ(result.image.format(), QImage::Format_RGB888);
  EXPECT_EQ(grey(result.image, 0, 0), 3);   // column 3 of row 0
  EXPECT_EQ(grey(result.image, 3, 2), 20);  // column 0 of row 2
}

TEST(DisplayImage, ADecimatedImageTakesTheFramePixelAtTheFloorOfTheFactor) {
  SmallFrame frame;
  DisplayImageResult result = displayImageOf(frame.record, true, {2, 2, 2.0f});
  ASSERT_FALSE(result.image.isNull()) << result.why.toStdString();
  EXPECT_EQ(result.image.size(), QSize(2, 2));
  EXPECT_EQ(grey(result.image, 1, 0), 0);   // frame (0, 0)
  EXPECT_EQ(grey(result.image, 0, 1), 22);  // frame (2, 2)
}

TEST(DisplayImage, FramesThatCannotBeShownAreDroppedWithAReason) {
  SmallFrame frame;
  SondrelFrameData noPixels = frame.record;
  noPixels.pixels = nullptr;
  SondrelFrameData noSize = frame.record;
  noSize.widthPix = 0;
  struct Case {
    const char* name;
    SondrelFrameData record;
    bool decimate;
    LiveViewScale scale;
  } cases[] = {
      {"without pixels", noPixels, false, {}},
      {"without size", noSize, false, {}},
      // A live-view size left from a larger frame would read past this one.
      {"smaller than the live view reads", frame.record, true, {3, 3, 2.0f}},
  };
  for (const Case& c : cases) {
    DisplayImageResult result = displayImageOf(c.record, c.decimate, c.scale);
    EXPECT_TRUE(result.image.isNull()) << c.name;
    EXPECT_FALSE(result.why.isEmpty()) << c.name;
  }
}

TEST(DisplayImage, EyeDataIsACopyWithoutThePixels) {
  SmallFrame frame;
  frame.record.gazeValid = 1;
  frame.record.gazeXPercent = 42;
  frame.record.rightEye.pupilXPix = 7;
  SondrelFrameData copy = eyeDataOf(frame.record);
  EXPECT_EQ(copy.pixels, nullptr);
  EXPECT_EQ(copy.widthPix, 4);
  EXPECT_EQ(copy.gazeXPercent, 42);
  EXPECT_EQ(copy.rightEye.pupilXPix, 7);
}

}  // namespace
}  // namespace ravix
