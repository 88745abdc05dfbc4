// Draws the calibration target pictures at build time: the calibration screen's built-in target
// "calTarget.png" and its red form after a failed target "calTargetRed.png" in the program's
// "images" folder, and the targets the person can choose from in the calibration extras dialog in
// its "Targets" folder: the default target (the built-in one), a bullseye and a cross-hair ring.
// Plain shapes, made for this program; each is round about its centre, so the calibration
// screen's spin leaves its centre where it is.
//
// Usage: ravix-make-target-pictures <images folder>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

namespace {

constexpr int kSide = 128;
// The built-in target as large as the calibration screen shows it on a wide screen (a 16th of
// its width), so it is only ever scaled down.
constexpr int kBuiltInSide = 256;

QImage canvas(int side = kSide) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// The target as the calibration screen draws its own when these files are missing
// (CalibrationTargetPicture.h): a disc with a black centre of three tenths of its width. The
// simulated user's driver finds the target on the screen by this look.
QImage drawDisc(int side, const QColor& disc) {
  QImage image = canvas(side);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(disc);
  painter.drawEllipse(QRectF(0, 0, side, side));
  painter.setBrush(Qt::black);
  const double centre = side * 0.3;
  painter.drawEllipse(QRectF((side - centre) / 2, (side - centre) / 2, centre, centre));
  return image;
}

QImage drawBullseye() {
  QImage image = canvas();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const QColor colours[] = {Qt::red, Qt::white, Qt::red, Qt::white, Qt::black};
  for (int ring = 0; ring < 5; ++ring) {
    const double inset = ring * kSide / 10.0;
    painter.setBrush(colours[ring]);
    painter.drawEllipse(QRectF(inset, inset, kSide - 2 * inset, kSide - 2 * inset));
  }
  return image;
}

QImage drawCrossHair() {
  QImage image = canvas();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::yellow, kSide / 16.0));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QRectF(kSide / 8.0, kSide / 8.0, kSide * 0.75, kSide * 0.75));
  painter.drawLine(QPointF(kSide / 2.0, 0), QPointF(kSide / 2.0, kSide));
  painter.drawLine(QPointF(0, kSide / 2.0), QPointF(kSide, kSide / 2.0));
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ravix-make-target-pictures <images folder>\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QDir images(QString::fromLocal8Bit(argv[1]));
  const QDir targets(images.filePath(QStringLiteral("Targets")));
  if (!QDir().mkpath(targets.path())) {
    std::fprintf(stderr, "ravix-make-target-pictures: cannot create %s\n",
                 qPrintable(targets.path()));
    return 1;
  }
  bool ok =
      drawDisc(kBuiltInSide, Qt::white).save(images.filePath(QStringLiteral("calTarget.png")));
  ok = drawDisc(kBuiltInSide, QColor(255, 0, 0))
           .save(images.filePath(QStringLiteral("calTargetRed.png"))) &&
       ok;
  ok = drawDisc(kSide, Qt::white).save(targets.filePath(QStringLiteral("Default.png"))) && ok;
  ok = drawBullseye().save(targets.filePath(QStringLiteral("Bullseye.png"))) && ok;
  ok = drawCrossHair().save(targets.filePath(QStringLiteral("Crosshair.png"))) && ok;
  return ok ? 0 : 1;
}
