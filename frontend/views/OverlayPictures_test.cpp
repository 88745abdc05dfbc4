// The pictures the overlays and the calibration screen name in the images folder are drawn by the
// build, and drawn as those windows need them: the built-in target looks as the calibration
// screen draws it itself (white, red after a failed target, black centre), the fake cursor's tip
// points at the gaze from where the scrolling overlay centres it, the zoom cursor marks its middle
// and each scroll arrow points its way.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <string>

#include "CalibrationExtrasDialog.h"
#include "CalibrationTargetPicture.h"
#include "ProgramFiles.h"
#include "ScrollWidget.h"
#include "TestApplication.h"
#include "ZoomWidget.h"
#include "ZuntCal.h"

namespace ravix {
namespace {

QString inImages(const char* name) { return QStringLiteral("./images/") + QLatin1String(name); }

QImage programPicture(const QString& path) {
  return QImage(programFile(path)).convertToFormat(QImage::Format_ARGB32);
}

bool opaque(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)) > 128; }

TEST(OverlayPicturesTest, EveryPictureTheOverlaysAndTheCalibrationScreenNameIsDrawnByTheBuild) {
  const struct {
    const char* who;
    QString path;
  } cases[] = {
      {"the zoom cursor", QLatin1String(ZoomWidget::kCursorImagePath)},
      {"the fake cursor", inImages(ScrollWidget::kFakeCursorPicture)},
      {"the up arrow", inImages(ScrollWidget::kArrowPictures[0])},
      {"the right arrow", inImages(ScrollWidget::kArrowPictures[1])},
      {"the down arrow", inImages(ScrollWidget::kArrowPictures[2])},
      {"the left arrow", inImages(ScrollWidget::kArrowPictures[3])},
      {"the built-in target", inImages(ZuntCal::kBuiltInTargetPicture)},
      {"the failed target", inImages(ZuntCal::kBuiltInFailedTargetPicture)},
      {"the extras dialog's default image", QLatin1String(CalibrationExtrasDialog::kDefaultImage)},
      {"the extras dialog's default target",
       QLatin1String(CalibrationExtrasDialog::kTargetsFolder) + QStringLiteral("Default.png")},
  };
  for (const auto& c : cases) {
    const QImage image(programFile(c.path));
    EXPECT_FALSE(image.isNull()) << c.who << ": " << programFile(c.path).toStdString();
  }
}

TEST(OverlayPicturesTest, TheBuiltInTargetIsTheOneTheCalibrationScreenDrawsItself) {
  testApplication();
  for (const bool failed : {false, true}) {
    SCOPED_TRACE(failed ? "failed target" : "target");
    const QImage file = programPicture(
        inImages(failed ? ZuntCal::kBuiltInFailedTargetPicture : ZuntCal::kBuiltInTargetPicture));
    ASSERT_FALSE(file.isNull());
    ASSERT_EQ(file.width(), file.height()) << "round about its centre, so the spin keeps it";
    const QImage drawn = drawnCalibrationTarget(file.width(), failed)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    // Away from the edges, where smoothing may differ, every pixel is the same colour.
    int differing = 0;
    for (int y = 0; y < file.height(); y += 3) {
      for (int x = 0; x < file.width(); x += 3) {
        const bool edge = qAlpha(drawn.pixel(x, y)) % 255 != 0 ||
                          (x > 0 && drawn.pixel(x - 1, y) != drawn.pixel(x, y)) ||
                          (x + 1 < drawn.width() && drawn.pixel(x + 1, y) != drawn.pixel(x, y));
        if (edge) continue;
        differing += file.pixel(x, y) != drawn.pixel(x, y);
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

TEST(OverlayPicturesTest, TheCursorsPointWhereTheOverlaysPlaceThem) {
  // The scrolling overlay centres the fake cursor at the gaze plus its offset: the pointer's tip,
  // its topmost opaque pixel, is then at the gaze.
  const QImage fake = programPicture(inImages(ScrollWidget::kFakeCursorPicture));
  ASSERT_FALSE(fake.isNull());
  QPoint tip(-1, -1);
  for (int y = 0; y < fake.height() && tip.y() < 0; ++y) {
    for (int x = 0; x < fake.width(); ++x) {
      if (opaque(fake, x, y)) {
        tip = QPoint(x, y);
        break;
      }
    }
  }
  const QPoint gaze = QPoint(fake.width() / 2, fake.height() / 2) - ScrollWidget::kFakeCursorOffset;
  EXPECT_LE((tip - gaze).manhattanLength(), 2)
      << "tip at " << tip.x() << "," << tip.y() << ", gaze at " << gaze.x() << "," << gaze.y();

  // The magnifier draws its cursor centred on the point the click lands on.
  const QImage zoom = programPicture(QLatin1String(ZoomWidget::kCursorImagePath));
  ASSERT_FALSE(zoom.isNull());
  EXPECT_TRUE(opaque(zoom, zoom.width() / 2, zoom.height() / 2)) << "the middle is marked";
}

TEST(OverlayPicturesTest, EachScrollArrowPointsItsWay) {
  // Across the arrow, a little ahead of the middle, lies its head; behind the middle its shaft,
  // which is narrower.
  const QPoint directions[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(ScrollWidget::kArrowPictures[i]);
    const QImage arrow = programPicture(inImages(ScrollWidget::kArrowPictures[i]));
    ASSERT_FALSE(arrow.isNull());
    const QPoint middle(arrow.width() / 2, arrow.height() / 2);
    const QPoint ahead = directions[i];
    const QPoint across(ahead.y(), -ahead.x());
    const auto widthAt = [&](int along) {
      int width = 0;
      for (int step = -arrow.width(); step <= arrow.width(); ++step) {
        const QPoint p = middle + ahead * along + across * step;
        if (arrow.rect().contains(p) && opaque(arrow, p.x(), p.y())) ++width;
      }
      return width;
    };
    const int eighth = arrow.width() / 8;
    EXPECT_GT(widthAt(eighth), widthAt(-2 * eighth) * 3 / 2);
  }
}

}  // namespace
}  // namespace ravix
