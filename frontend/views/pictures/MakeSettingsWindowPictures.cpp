// Draws the settings window's own pictures at build time into the program's "images" folder:
// the four tab caps (toolbar, mouse pointer, calibration target, eye) and the close button.
// Plain shapes, made for this program.
//
// Usage: ravix-make-settings-window-pictures <images folder>
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <cstdio>
#include <functional>

namespace {

constexpr int kSide = 128;
// kInk is used for outlines and solid marks, kFill for the pale inside of each shape.
const QColor kInk(0x1f, 0x3f, 0x6f);
const QColor kFill(0xd8, 0xe4, 0xf2);

void drawToolbar(QPainter& painter) {
  painter.setPen(QPen(kInk, 6));
  painter.setBrush(kFill);
  painter.drawRoundedRect(QRectF(10, 40, 108, 48), 10, 10);
  painter.setBrush(kInk);
  // The three buttons start at x = 22, 54 and 86 and are 20 wide, so the last ends at 106. That
  // leaves 12 pixels to the bar's edges at 10 and 118 on both sides.
  for (int i = 0; i < 3; ++i) painter.drawRoundedRect(QRectF(22 + i * 32, 52, 20, 24), 4, 4);
}

void drawPointer(QPainter& painter) {
  // Seven points, starting at the tip (34,14) and running down the left edge, out along the tail
  // and back to the barb at (98,78).
  const QPolygonF arrow{QPointF(34, 14),  QPointF(34, 104), QPointF(56, 84), QPointF(72, 116),
                        QPointF(86, 110), QPointF(70, 78),  QPointF(98, 78)};
  // Round joins keep the stroke at the polygon's sharp corners from spiking past the shape.
  painter.setPen(QPen(kInk, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(kFill);
  painter.drawPolygon(arrow);
}

void drawTarget(QPainter& painter) {
  const QPointF centre(64, 64);
  painter.setPen(QPen(kInk, 6));
  painter.setBrush(kFill);
  painter.drawEllipse(centre, 50, 50);
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(centre, 28, 28);
  painter.setBrush(kInk);
  painter.drawEllipse(centre, 8, 8);
  // Each tick runs from 4 pixels in from an edge to 30. It crosses the outer ring (radius 50,
  // reaching 14) and stops short of the inner ring, which begins at 36.
  painter.drawLine(QPointF(64, 4), QPointF(64, 30));
  painter.drawLine(QPointF(64, 98), QPointF(64, 124));
  painter.drawLine(QPointF(4, 64), QPointF(30, 64));
  painter.drawLine(QPointF(98, 64), QPointF(124, 64));
}

void drawEye(QPainter& painter) {
  QPainterPath almond;
  almond.moveTo(8, 64);
  almond.quadTo(64, 8, 120, 64);
  almond.quadTo(64, 120, 8, 64);
  painter.setPen(QPen(kInk, 6));
  painter.setBrush(Qt::white);
  painter.drawPath(almond);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x3f, 0x7f, 0xb5));
  painter.drawEllipse(QPointF(64, 64), 24, 24);
  painter.setBrush(Qt::black);
  painter.drawEllipse(QPointF(64, 64), 11, 11);
  painter.setBrush(Qt::white);
  painter.drawEllipse(QPointF(72, 56), 5, 5);
}

void drawClose(QPainter& painter) {
  painter.setPen(QPen(kInk, 6));
  painter.setBrush(kFill);
  painter.drawEllipse(QPointF(64, 64), 52, 52);
  painter.setPen(QPen(kInk, 12, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(42, 42), QPointF(86, 86));
  painter.drawLine(QPointF(86, 42), QPointF(42, 86));
}

// The painter lives in its own block, so it is finished with the image before the image is
// written.
bool save(const QDir& folder, const char* name, const std::function<void(QPainter&)>& draw) {
  QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
  }
  const QString path = folder.filePath(QLatin1String(name));
  if (image.save(path)) return true;
  std::fprintf(stderr, "ravix-make-settings-window-pictures: cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ravix-make-settings-window-pictures <images folder>\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QDir images(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(images.path())) {
    std::fprintf(stderr, "ravix-make-settings-window-pictures: cannot create %s\n", argv[1]);
    return 1;
  }
  // Each later save is written before && ok, so every picture is attempted even after an earlier
  // failure.
  bool ok = save(images, "zIcon_tool_tab.png", drawToolbar);
  ok = save(images, "zIcon_mouse_tab.png", drawPointer) && ok;
  ok = save(images, "zIcon_cal_tab.png", drawTarget) && ok;
  ok = save(images, "zIcon_eye_tab.png", drawEye) && ok;
  ok = save(images, "Icon_Hide.png", drawClose) && ok;
  return ok ? 0 : 1;
}
