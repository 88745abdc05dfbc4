// The themed image buttons: the face chosen for each state, where the picture goes, and what the
// buttons look like on the screen: plain push buttons with themes off, a greyed bitmap or a
// lightened face under an undimmed icon when disabled, the picture moved when pressed.
#include "CImageButtonWithStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <memory>

#include "PlayPauseButton.h"

namespace vistrel {
namespace {

TEST(ImageButtonFaceTest, TheFaceFollowsTheButtonsState) {
  struct Case {
    const char* name;
    ButtonFaceState state;
    ButtonFace face;
  };
  // The last case shows that checked alone does not press the face; without pushLike, the default
  // flag decides.
  const Case cases[] = {
      {"plain", {}, ButtonFace::kNormal},
      {"default button", {.isDefault = true}, ButtonFace::kDefaulted},
      {"under the mouse", {.hot = true, .isDefault = true}, ButtonFace::kHot},
      {"held down", {.selected = true, .hot = true}, ButtonFace::kPressed},
      {"disabled wins", {.disabled = true, .selected = true, .hot = true}, ButtonFace::kDisabled},
      {"checked push-like",
       {.pushLike = true, .checked = true, .isDefault = true},
       ButtonFace::kPressed},
      {"checked, not push-like", {.checked = true, .isDefault = true}, ButtonFace::kDefaulted},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseButtonFace(c.state), c.face) << c.name;
}

TEST(ImageButtonFaceTest, ThePictureIsPlacedByItsAlignmentAndNeverAboveATooSmallFace) {
  const QRect content(4, 4, 40, 24);
  struct Case {
    const char* name;
    QSize picture;
    Qt::Alignment alignment;
    bool pressed;
    QPoint at;
  };
  // For content 40 x 24 at (4, 4), a 16 x 16 picture centres at (4 + 12, 4 + 4) = (16, 8). Right
  // alignment gives x = 4 + 40 - 16 = 28, and bottom alignment gives y = 4 + 24 - 16 = 12. A 32 x
  // 32 picture counts as 24 high, so y stays 4 and x = 4 + 8 / 2 = 8.
  const Case cases[] = {
      {"centred", {16, 16}, {}, false, {16, 8}},
      {"centred, odd room rounds down", {15, 15}, {}, false, {16, 8}},
      {"wider than the face", {50, 10}, {}, false, {4, 11}},
      {"wider than the face, right-aligned", {50, 10}, Qt::AlignRight, false, {4, 11}},
      {"left", {16, 16}, Qt::AlignLeft, false, {4, 8}},
      {"right", {16, 16}, Qt::AlignRight, false, {28, 8}},
      {"top", {16, 16}, Qt::AlignTop, false, {16, 4}},
      {"bottom", {16, 16}, Qt::AlignBottom, false, {16, 12}},
      {"32 x 32 on a 24-pixel face", {32, 32}, {}, false, {8, 4}},
      {"32 x 32 on a 24-pixel face, bottom", {32, 32}, Qt::AlignBottom, false, {8, 4}},
      {"pressed", {16, 16}, {}, true, {17, 9}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlacePicture(content, c.picture, c.alignment, c.pressed), c.at) << c.name;
  }
}

// A solid square picture.
QPixmap Square(int sizePix, QColor colour) {
  QPixmap pixmap(sizePix, sizePix);
  pixmap.fill(colour);
  return pixmap;
}

// The bounding box of the pixels that are exactly the colour.
QRect PixelsOf(const QImage& image, QRgb colour) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Alpha is masked off, so only the RGB values are compared. The box grows by union and stays
      // a null rectangle when no pixel matches.
      if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

class ImageButtonTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "vistrel_image_button_test";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
    // The Fusion style makes every test draw its faces with the same known style.
    QApplication::setStyle("Fusion");
  }
  static void TearDownTestSuite() { application_.reset(); }
  // The theme switch is process-wide, and one test turns it off, so it is turned back on after
  // each test.
  void TearDown() override { SetButtonThemesActive(true); }

  // A fresh window is shown and exposed before each test, so the buttons inside it really render
  // when grabbed.
  ImageButtonTest() {
    window_.setGeometry(400, 400, 200, 120);
    window_.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }

  // The button (a child of window_), shown away from the mouse pointer, as it appears on the
  // screen.
  static QImage Shown(QPushButton& button) {
    // Moving the cursor to the corner keeps the button from being under the mouse, so its face is
    // not hot. The fixed geometry lets the images of two buttons be compared pixel for pixel.
    QCursor::setPos(0, 0);
    button.setGeometry(20, 20, 64, 40);
    button.show();
    // Lets the show, the geometry and any hover change take effect before the grab.
    QApplication::processEvents();
    return button.grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  static inline std::unique_ptr<QApplication> application_;
  QWidget window_;
};

TEST_F(ImageButtonTest, WithThemesOffOrWithoutAPictureItIsAPlainPushButton) {
  const QPixmap picture = Square(12, Qt::red);
  {
    SetButtonThemesActive(false);
    CImageButtonWithStyle button(&window_);
    button.SetBitmap(picture);
    QPushButton plain(&window_);
    plain.setIcon(QIcon(picture));
    plain.setIconSize(picture.size());
    // With themes off, the button must match a push button with the same icon and icon size, which
    // is why SetBitmap also sets the icon.
    EXPECT_EQ(Shown(button), Shown(plain)) << "themes off";
  }
  {
    SetButtonThemesActive(true);
    CImageButtonWithStyle button(&window_);
    button.setText("Exit");
    QPushButton plain("Exit", &window_);
    EXPECT_EQ(Shown(button), Shown(plain)) << "no picture";
  }
}

TEST_F(ImageButtonTest, AThemedBitmapIsCentredAndGreyedWhileDisabled) {
  const QPixmap picture = Square(12, Qt::red);
  CImageButtonWithStyle button(&window_);
  button.SetBitmap(picture);
  EXPECT_EQ(button.imageIndex, 0);

  // A 12 x 12 bitmap on a 64 x 40 button centres near (32, 20); the tolerance of 1 covers
  // rounding.
  const QRect enabled = PixelsOf(Shown(button), qRgb(255, 0, 0));
  EXPECT_EQ(enabled.size(), QSize(12, 12));
  EXPECT_NEAR(enabled.center().x(), 32, 1);
  EXPECT_NEAR(enabled.center().y(), 20, 1);

  button.setEnabled(false);
  EXPECT_EQ(button.Face(), ButtonFace::kDisabled);
  const QImage disabled = Shown(button);
  EXPECT_TRUE(PixelsOf(disabled, qRgb(255, 0, 0)).isNull()) << "no undimmed bitmap";
  QStyleOption option;
  option.initFrom(&button);
  // The expected grey is made the way paintEvent makes it, and the middle of the 12 x 12 result is
  // compared with the shown centre pixel.
  const QImage greyed =
      button.style()->generatedIconPixmap(QIcon::Disabled, picture, &option).toImage();
  EXPECT_EQ(disabled.pixel(enabled.center()) & 0xFFFFFF, greyed.pixel(6, 6) & 0xFFFFFF);
}

TEST_F(ImageButtonTest, ADisabledIconIsDrawnAsItIsOverALightenedFace) {
  CImageButtonWithStyle button(&window_);
  QPalette dark = button.palette();  // a dark face, so that the grey merge shows
  dark.setColor(QPalette::Button, QColor(0x20, 0x20, 0x20));
  button.setPalette(dark);
  button.SetPictureIcon(QIcon(Square(8, Qt::black)), QSize(8, 8));
  const QImage enabled = Shown(button);
  const QRect icon = PixelsOf(enabled, qRgb(0, 0, 0));
  ASSERT_EQ(icon.size(), QSize(8, 8));
  // The face is sampled 3 pixels left of the icon, level with its middle.
  ASSERT_LT(qRed(enabled.pixel(icon.left() - 3, icon.center().y())), 0x80) << "a dark face";

  button.setEnabled(false);
  const QImage disabled = Shown(button);
  EXPECT_EQ(PixelsOf(disabled, qRgb(0, 0, 0)), icon) << "the icon is not dimmed";
  // Around the icon the face is merged with grey 0x808080: no channel below 0x80.
  const QRgb beside = disabled.pixel(icon.left() - 3, icon.center().y());
  EXPECT_GE(qRed(beside), 0x80);
  EXPECT_GE(qGreen(beside), 0x80);
  EXPECT_GE(qBlue(beside), 0x80);
}

TEST_F(ImageButtonTest, APressedOrCheckedButtonMovesItsPictureByOnePixel) {
  const QPixmap picture = Square(12, Qt::red);
  PlayPauseButton button(&window_);
  button.SetBitmap(picture);
  const QRect normal = PixelsOf(Shown(button), qRgb(255, 0, 0));
  ASSERT_FALSE(normal.isNull());

  // Held down, the face is pressed and the red box moves by (1, 1).
  button.setDown(true);
  EXPECT_EQ(button.Face(), ButtonFace::kPressed);
  EXPECT_EQ(PixelsOf(Shown(button), qRgb(255, 0, 0)), normal.translated(1, 1)) << "held down";
  button.setDown(false);

  // Checked but not held down still moves the picture, through the checkable-and-checked test in
  // paintEvent.
  button.setCheckable(true);
  button.setChecked(true);
  EXPECT_EQ(PixelsOf(Shown(button), qRgb(255, 0, 0)), normal.translated(1, 1)) << "checked";
}

}  // namespace
}  // namespace vistrel
