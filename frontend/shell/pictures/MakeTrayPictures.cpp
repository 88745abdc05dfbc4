// Draws the tray's pictures at build time: the tray icon while eye tracking runs, while it is
// paused and while the front end ends, and the Feedback and Help entries' icons (icon files,
// compiled into the program as resources), and the Extras entry's picture (into the images
// folder beside the program). Plain shapes made for this program.
//
// Usage: ravix-make-tray-pictures <resource folder> <images folder>
#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cstdio>

namespace {

constexpr int kSide = 64;
const QColor kBackground(0x1f, 0x3b, 0x57);
const QColor kAccent(0x6f, 0xc2, 0xe8);

QImage blank() {
  QImage image(kSide, kSide, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

// The program's mark: an eye on a dark rounded square; `iris` colours its pupil ring.
QImage drawEye(const QColor& iris) {
  QImage image = blank();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kBackground);
  painter.drawRoundedRect(QRectF(2, 2, kSide - 4, kSide - 4), 12, 12);
  painter.setBrush(Qt::white);
  painter.drawEllipse(QRectF(8, 18, kSide - 16, kSide - 36));
  painter.setBrush(iris);
  painter.drawEllipse(QPointF(kSide / 2.0, kSide / 2.0), 11, 11);
  painter.setBrush(Qt::black);
  painter.drawEllipse(QPointF(kSide / 2.0, kSide / 2.0), 5, 5);
  return image;
}

// The eye greyed, with two bars over it: eye tracking is paused.
QImage drawPaused() {
  QImage image = drawEye(QColor(0x90, 0x90, 0x90));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 2));
  painter.setBrush(QColor(0xff, 0xc4, 0x00));
  painter.drawRect(QRectF(20, 14, 9, 36));
  painter.drawRect(QRectF(35, 14, 9, 36));
  return image;
}

// The eye with a red cross: the front end is ending.
QImage drawExiting() {
  QImage image = drawEye(QColor(0x90, 0x90, 0x90));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0xd0, 0x20, 0x20), 8, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(14, 14), QPointF(kSide - 14, kSide - 14));
  painter.drawLine(QPointF(kSide - 14, 14), QPointF(14, kSide - 14));
  return image;
}

// A speech bubble: feedback.
QImage drawFeedback() {
  QImage image = blank();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kBackground, 3));
  painter.setBrush(kAccent);
  QPainterPath bubble;
  bubble.addRoundedRect(QRectF(4, 6, kSide - 8, kSide - 24), 10, 10);
  QPainterPath tail;
  tail.moveTo(16, kSide - 20);
  tail.lineTo(12, kSide - 4);
  tail.lineTo(30, kSide - 20);
  tail.closeSubpath();
  painter.drawPath(bubble.united(tail));
  painter.setBrush(kBackground);
  painter.setPen(Qt::NoPen);
  for (int dot = 0; dot < 3; ++dot) painter.drawEllipse(QPointF(18 + dot * 14, 26), 4, 4);
  return image;
}

// A blue disc with an "i": help.
QImage drawInfo() {
  QImage image = blank();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x20, 0x60, 0xc0));
  painter.drawEllipse(QRectF(4, 4, kSide - 8, kSide - 8));
  painter.setBrush(Qt::white);
  painter.drawEllipse(QPointF(kSide / 2.0, 18), 5, 5);
  painter.drawRoundedRect(QRectF(kSide / 2.0 - 5, 28, 10, 24), 3, 3);
  return image;
}

// A calibration target with a small plus: the calibration extras.
QImage drawExtras() {
  QImage image = blank();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kBackground, 4));
  painter.setBrush(Qt::white);
  painter.drawEllipse(QPointF(28, 36), 22, 22);
  painter.setBrush(QColor(0xd0, 0x20, 0x20));
  painter.drawEllipse(QPointF(28, 36), 8, 8);
  painter.setPen(QPen(QColor(0x20, 0xa0, 0x40), 6, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(52, 4), QPointF(52, 22));
  painter.drawLine(QPointF(43, 13), QPointF(61, 13));
  return image;
}

bool save(const QImage& image, const QDir& folder, const char* name, const char* format) {
  const QString path = folder.filePath(QString::fromLatin1(name));
  if (image.save(path, format)) return true;
  std::fprintf(stderr, "ravix-make-tray-pictures: cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ravix-make-tray-pictures <resource folder> <images folder>\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QDir resources(QString::fromLocal8Bit(argv[1]));
  const QDir images(QString::fromLocal8Bit(argv[2]));
  if (!QDir().mkpath(resources.path()) || !QDir().mkpath(images.path())) {
    std::fprintf(stderr, "ravix-make-tray-pictures: cannot create the output folders\n");
    return 1;
  }
  bool ok = save(drawEye(kAccent), resources, "ravix.ico", "ICO");
  ok = save(drawPaused(), resources, "ravix_pause.ico", "ICO") && ok;
  ok = save(drawExiting(), resources, "ravix_exit.ico", "ICO") && ok;
  ok = save(drawFeedback(), resources, "feedback.ico", "ICO") && ok;
  ok = save(drawInfo(), resources, "info.ico", "ICO") && ok;
  ok = save(drawExtras(), images, "extras.png", "PNG") && ok;
  return ok ? 0 : 1;
}
