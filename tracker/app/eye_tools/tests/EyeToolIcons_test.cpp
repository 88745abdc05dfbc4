// The Eye Tools pictures: the icon size a button gets, the resource numbers of the 279 icons,
// and the pictures drawn at every size.
#include "EyeToolIcons.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <memory>
#include <set>

namespace vistrel {
namespace {

TEST(EyeToolIconSizeTest, AButtonGetsTheLargestIconNotAboveFourFifthsOfItsSmallerSide) {
  struct Case {
    int widthPix;
    int heightPix;
    int iconPix;
  };
  const Case cases[] =
      {
          {45, 45, 32},                                      // 0.8 x 45 = 36
          {160, 160, 128}, {400, 300, 128}, {159, 500, 96},  // 127.2
          {120, 120, 96},                                    // exactly 96
          {119, 119, 80},                                    // 95.2
          {100, 100, 80},  {90, 90, 72},    {80, 80, 64},
          {60, 60, 48},    {30, 30, 24},  // exactly 24
          {29, 29, 16},    {20, 20, 16},    {0, 0, 16},
          {300, 45, 32},  // the smaller side counts, either way round
          {45, 300, 32},
      };
  for (const Case& c : cases) {
    EXPECT_EQ(EyeToolIconSizeFor(c.widthPix, c.heightPix), c.iconPix)
        << c.widthPix << " x " << c.heightPix;
  }
}

TEST(EyeToolIconResourceTest, TheDragToolsImagesAreNumberedOutOfIndexOrder) {
  struct Case {
    int index;
    int sizePix;
    int resourceId;
  };
  const Case cases[] = {
      {0, 128, 323},  {7, 128, 330},  {8, 128, 334},  {9, 128, 335},  {10, 128, 331},
      {11, 128, 332}, {12, 128, 333}, {13, 128, 336}, {20, 128, 343}, {21, 128, 347},
      {22, 128, 344}, {23, 128, 345}, {24, 128, 346}, {25, 128, 348}, {30, 128, 353},
      {0, 96, 354},   {0, 80, 385},   {0, 72, 416},   {0, 64, 447},   {0, 48, 478},
      {0, 32, 509},   {0, 24, 540},   {0, 16, 571},   {30, 16, 601},  {21, 16, 595},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EyeToolIconResourceId(c.index, c.sizePix), c.resourceId)
        << "image " << c.index << " at " << c.sizePix;
  }
  EXPECT_EQ(EyeToolIconResourceId(31, 32), -1);
  EXPECT_EQ(EyeToolIconResourceId(-1, 32), -1);
  EXPECT_EQ(EyeToolIconResourceId(0, 40), -1);

  // Every image of every size has its own number, and the sizes' blocks do not overlap.
  std::set<int> ids;
  for (int size : kEyeToolIconSizes) {
    for (int index = 0; index < kEyeToolImageCount; ++index) {
      ids.insert(EyeToolIconResourceId(index, size));
    }
  }
  EXPECT_EQ(ids.size(), 279u);
  EXPECT_EQ(*ids.begin(), 323);
  EXPECT_EQ(*ids.rbegin(), 601);
}

class EyeToolIconDrawingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "vistrel_eye_tool_icons_test";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
  }
  static void TearDownTestSuite() { application_.reset(); }

  static int PaintedPixels(const QImage& image) {
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) painted += qAlpha(image.pixel(x, y)) != 0;
    }
    return painted;
  }

  static inline std::unique_ptr<QApplication> application_;
};

TEST_F(EyeToolIconDrawingTest, EveryImageIsDrawnAtEachSizeAndTheStatesOfAButtonDiffer) {
  const EyeToolIcons icons;
  EXPECT_EQ(icons.size(), 279u);
  for (int size : kEyeToolIconSizes) {
    for (int index = 0; index < kEyeToolImageCount; ++index) {
      const QPixmap picture = icons.Icon(index, size).pixmap(size, size);
      ASSERT_EQ(picture.size(), QSize(size, size)) << "image " << index << " at " << size;
      // At least a twentieth of the square is drawn: no picture is blank at any size.
      EXPECT_GT(PaintedPixels(picture.toImage()), size * size / 20)
          << "image " << index << " at " << size;
    }
  }
  // Idle, armed and mid-way, on and off: a user sees which state a button is in.
  const int groups[][3] = {{0, 1, 1},    {2, 3, 3},    {4, 5, 5},    {7, 8, 9},
                           {10, 11, 12}, {13, 14, 14}, {18, 19, 19}, {20, 21, 21},
                           {22, 23, 24}, {27, 28, 28}, {29, 30, 30}};
  for (const auto& group : groups) {
    for (int a = 0; a < 3; ++a) {
      for (int b = a + 1; b < 3; ++b) {
        if (group[a] == group[b]) continue;
        EXPECT_NE(DrawEyeToolIcon(group[a], 32).toImage(), DrawEyeToolIcon(group[b], 32).toImage())
            << "images " << group[a] << " and " << group[b];
      }
    }
  }
  EXPECT_TRUE(icons.Icon(31, 32).isNull());
  EXPECT_TRUE(icons.Icon(0, 33).isNull());
}

}  // namespace
}  // namespace vistrel
