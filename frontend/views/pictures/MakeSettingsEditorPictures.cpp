// Draws the setting editor's pictures at build time into the program's "images" folder: the
// tile, its highlight, shape and shading, the wheel's border, the four step arrows, the apply and
// cancel buttons, the open editor's background and the default setting icon. Plain shapes, made
// for this program.
//
// Usage: ravix-make-settings-editor-pictures <images folder>
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <cstdio>
#include <functional>

namespace {

constexpr int kSide = 128;

// Paints onto a transparent, premultiplied ARGB image of the given size with antialiasing on. The
// callback gets a rectangle covering the whole image from (0,0), so each picture's shapes are laid
// out relative to that rectangle.
QImage draw(QSize size, const std::function<void(QPainter&, const QRectF&)>& paint) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
  return image;
}

// Most pictures are 128 by 128 pixels. The grey box (300 by 200), the wheel's border (256 by 256)
// and the editor's background (256 by 128) pass their own sizes to draw.
QImage square(const std::function<void(QPainter&, const QRectF&)>& paint) {
  return draw(QSize(kSide, kSide), paint);
}

// Fills with no outline, so the shape's edge lies exactly on the given area.
void roundedFill(QPainter& painter, const QRectF& area, const QBrush& brush, double radius) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(brush);
  painter.drawRoundedRect(area, radius, radius);
}

void roundedStroke(QPainter& painter, const QRectF& area, const QColor& colour, double width,
                   double radius) {
  painter.setPen(QPen(colour, width));
  painter.setBrush(Qt::NoBrush);
  // A pen straddles its path, so the rectangle is pulled in by half the pen width to keep the
  // whole stroke inside the image. For example, a 10-pixel pen on the 128-pixel square is drawn on
  // a rectangle from 5 to 123, with the stroke covering 0 to 128.
  const double inset = width / 2;
  painter.drawRoundedRect(area.adjusted(inset, inset, -inset, -inset), radius, radius);
}

// One or two chevrons pointing up or down.
QImage arrow(bool up, bool twice) {
  return square([&](QPainter& painter, const QRectF& area) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x4e, 0x8c));
    const double w = area.width() * 0.6;
    const double h = area.height() * (twice ? 0.28 : 0.4);
    const double x = (area.width() - w) / 2;
    const int count = twice ? 2 : 1;
    // Centres the chevrons vertically, with a gap of 0.15 h between two of them. For a single
    // chevron, h is 51.2 and top is 38.4. For a double, h is 35.84 and the gap is 5.376, so top is
    // (128 - 77.056) / 2 = 25.472.
    const double top = (area.height() - h * count - (count - 1) * h * 0.15) / 2;
    for (int i = 0; i < count; ++i) {
      // The step of 1.15 h is one chevron plus the gap, matching the gap counted in top; the
      // second of a double starts at 66.688.
      const double y = top + i * h * 1.15;
      QPolygonF chevron;
      if (up) {
        // Pointing up puts the apex at the top and the two base corners at the bottom.
        chevron << QPointF(x, y + h) << QPointF(x + w / 2, y) << QPointF(x + w, y + h);
      } else {
        chevron << QPointF(x, y) << QPointF(x + w / 2, y + h) << QPointF(x + w, y);
      }
      painter.drawPolygon(chevron);
    }
  });
}

// Reports the failing path on stderr and returns false; the caller still goes on to the remaining
// pictures.
bool save(const QImage& image, const QDir& folder, const char* name) {
  const QString path = folder.filePath(QLatin1String(name));
  if (image.save(path)) return true;
  std::fprintf(stderr, "ravix-make-settings-editor-pictures: cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ravix-make-settings-editor-pictures <images folder>\n");
    return 2;
  }
  // The offscreen platform lets the tool run in a build with no display; it must be set before the
  // application object is made.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  QDir images(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(images.path())) {
    std::fprintf(stderr, "ravix-make-settings-editor-pictures: cannot create %s\n", argv[1]);
    return 1;
  }

  // Each step is written as save(...) && ok so that save runs first, and every picture is still
  // attempted after an earlier one failed.
  bool ok = true;
  ok = save(draw(QSize(300, 200),
                 [](QPainter& painter, const QRectF& area) {
                   QLinearGradient grey(area.topLeft(), area.bottomLeft());
                   grey.setColorAt(0, QColor(0xe4, 0xe6, 0xe9));
                   grey.setColorAt(1, QColor(0xc9, 0xcc, 0xd1));
                   roundedFill(painter, area.adjusted(2, 2, -2, -2), grey, 12);
                 }),
            images, "GreyBox.png") &&
       ok;
  ok = save(square([](QPainter& painter, const QRectF& area) {
              roundedStroke(painter, area, QColor(0x2e, 0xb8, 0x4b), 10, 18);
            }),
            images, "GreenStroke.png") &&
       ok;
  ok = save(square([](QPainter& painter, const QRectF& area) {
              roundedFill(painter, area.adjusted(6, 6, -6, -6), QColor(0xf7, 0xf8, 0xfa), 16);
            }),
            images, "BasicShape.png") &&
       ok;
  // Uses the same 6-pixel inset and 16-pixel radius as the basic shape, so the shading lies
  // exactly over it.
  ok = save(square([](QPainter& painter, const QRectF& area) {
              QLinearGradient shade(area.topLeft(), area.bottomRight());
              shade.setColorAt(0, QColor(255, 255, 255, 90));
              shade.setColorAt(0.5, QColor(255, 255, 255, 0));
              shade.setColorAt(1, QColor(0, 0, 0, 70));
              roundedFill(painter, area.adjusted(6, 6, -6, -6), shade, 16);
            }),
            images, "BevelShadow.png") &&
       ok;
  ok = save(draw(QSize(256, 256),
                 [](QPainter& painter, const QRectF& area) {
                   roundedStroke(painter, area, QColor(0x1f, 0x4e, 0x8c), 8, 20);
                   // Marks of the middle row, where a selection closes the editor.
                   painter.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), 3));
                   // The two marks lie at 40 and 60 percent of the height, y = 102.4 and 153.6 on
                   // the 256-pixel border, and span the width minus 8 pixels on each side.
                   painter.drawLine(QPointF(8, area.height() * 0.4),
                                    QPointF(area.width() - 8, area.height() * 0.4));
                   painter.drawLine(QPointF(8, area.height() * 0.6),
                                    QPointF(area.width() - 8, area.height() * 0.6));
                 }),
            images, "DialBorder.png") &&
       ok;
  ok = save(draw(QSize(256, 128),
                 [](QPainter& painter, const QRectF& area) {
                   // An alpha of 235 lets a little of what lies behind show through the
                   // background.
                   roundedFill(painter, area, QColor(0xfb, 0xfc, 0xfd, 235), 14);
                 }),
            images, "sIcon_nav_bg.png") &&
       ok;
  ok = save(arrow(true, false), images, "sIcon_up.png") && ok;
  ok = save(arrow(true, true), images, "sIcon_doubleUp.png") && ok;
  ok = save(arrow(false, false), images, "sIcon_down.png") && ok;
  ok = save(arrow(false, true), images, "sIcon_doubleDown.png") && ok;
  ok = save(square([](QPainter& painter, const QRectF& area) {
              roundedFill(painter, area.adjusted(8, 8, -8, -8), QColor(0x2e, 0xa0, 0x44), 20);
              painter.setPen(QPen(Qt::white, 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
              painter.drawPolyline(QPolygonF()
                                   << QPointF(34, 66) << QPointF(56, 88) << QPointF(96, 42));
            }),
            images, "sIcon_apply.png") &&
       ok;
  ok = save(square([](QPainter& painter, const QRectF& area) {
              roundedFill(painter, area.adjusted(8, 8, -8, -8), QColor(0xc8, 0x3a, 0x32), 20);
              painter.setPen(QPen(Qt::white, 14, Qt::SolidLine, Qt::RoundCap));
              painter.drawLine(QPointF(40, 40), QPointF(88, 88));
              painter.drawLine(QPointF(88, 40), QPointF(40, 88));
            }),
            images, "sIcon_cancel.png") &&
       ok;
  // The track runs across the middle at y = 64, with the knob to the right of centre at x = 76.
  ok = save(square([](QPainter& painter, const QRectF& area) {
              // A slider: the default icon of a setting.
              painter.setPen(QPen(QColor(0x55, 0x5b, 0x66), 10, Qt::SolidLine, Qt::RoundCap));
              painter.drawLine(QPointF(20, area.center().y()), QPointF(108, area.center().y()));
              painter.setPen(Qt::NoPen);
              painter.setBrush(QColor(0x1f, 0x4e, 0x8c));
              painter.drawEllipse(QPointF(76, area.center().y()), 18, 18);
            }),
            images, "smooth.png") &&
       ok;
  // Returns 1 if any picture failed to save and 0 otherwise; wrong arguments return 2 earlier.
  return ok ? 0 : 1;
}
