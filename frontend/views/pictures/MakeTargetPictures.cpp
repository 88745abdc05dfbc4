// Draws the calibration target pictures the person can choose from in the calibration extras
// dialog, into the program's "images/Targets" folder at build time: the default target (a white
// disc with a black centre, as the calibration screen draws its own), a bullseye and a cross-hair
// ring. Plain shapes, made for this program; each is round about its centre, so the calibration
// screen's spin leaves its centre where it is.
//
// Usage: ravix-make-target-pictures <targets folder>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

namespace {

constexpr int kSide = 128;

QImage canvas() {
  QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

QImage drawDefault() {
  QImage image = canvas();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawEllipse(QRectF(0, 0, kSide, kSide));
  painter.setBrush(Qt::black);
  const double centre = kSide * 0.3;
  painter.drawEllipse(QRectF((kSide - centre) / 2, (kSide - centre) / 2, centre, centre));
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
    std::fprintf(stderr, "usage: ravix-make-target-pictures <targets folder>\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QDir targets(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(targets.path())) {
    std::fprintf(stderr, "ravix-make-target-pictures: cannot create %s\n", argv[1]);
    return 1;
  }
  bool ok = drawDefault().save(targets.filePath(QStringLiteral("Default.png")));
  ok = drawBullseye().save(targets.filePath(QStringLiteral("Bullseye.png"))) && ok;
  ok = drawCrossHair().save(targets.filePath(QStringLiteral("Crosshair.png"))) && ok;
  return ok ? 0 : 1;
}
