// Draws the About box's logo at build time into the program's "images" folder: a plain eye
// with a glint on a round blue ground, made for this program.
//
// Usage: ravix-make-about-logo <images folder>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cstdio>

namespace {

constexpr int kSize = 96;

QImage drawLogo() {
  QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x1f, 0x5f, 0xa8));
  painter.drawEllipse(QRectF(2, 2, kSize - 4, kSize - 4));

  // The eye's outline: two arcs meeting at the corners.
  QPainterPath eye;
  eye.moveTo(14, 48);
  eye.quadTo(48, 14, 82, 48);
  eye.quadTo(48, 82, 14, 48);
  painter.setBrush(Qt::white);
  painter.drawPath(eye);
  painter.setBrush(QColor(0x3a, 0x7d, 0x44));
  painter.drawEllipse(QPointF(48, 48), 16, 16);
  painter.setBrush(Qt::black);
  painter.drawEllipse(QPointF(48, 48), 8, 8);
  painter.setBrush(Qt::white);
  painter.drawEllipse(QPointF(53, 43), 3, 3);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <images folder>\n", argv[0]);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(folder) || !drawLogo().save(QDir(folder).filePath("logo.png"), "PNG")) {
    std::fprintf(stderr, "cannot write the logo into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
