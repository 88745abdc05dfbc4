// Draws the live view's own pictures at build time: the avatar face "Mirel" (compiled into the
// program as resources, large and as the avatar button's picture), the nine eye-state icons of
// the window corners and the five LED pictures of the distance bar (the program's "images"
// folder). Plain shapes, made for this program.
//
// Usage: ravix-make-live-view-pictures <resource folder> <images folder>
#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <cstdio>

namespace {

// The avatar's size and the point between its eyes, which the live view turns it around; its
// pupils are 290 pixels apart, the eye distance the live view scales it by.
constexpr int kAvatarWidth = 816;
constexpr int kAvatarHeight = 838;
constexpr QPointF kBetweenEyes(408, 419);
constexpr double kHalfEyeDistance = 145;

QImage drawAvatar() {
  QImage image(kAvatarWidth, kAvatarHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor skin(0xf1, 0xc2, 0x9a);
  const QColor hair(0x5a, 0x3a, 0x22);
  const QColor line(0x4a, 0x2e, 0x1c);

  // Hair behind, the face, the ears.
  painter.setPen(Qt::NoPen);
  painter.setBrush(hair);
  painter.drawEllipse(QRectF(88, 40, 640, 700));
  painter.setBrush(skin);
  painter.drawEllipse(QRectF(60, 360, 90, 150));
  painter.drawEllipse(QRectF(666, 360, 90, 150));
  painter.drawEllipse(QRectF(128, 150, 560, 660));
  // The fringe.
  painter.setBrush(hair);
  QPainterPath fringe;
  fringe.moveTo(128, 360);
  fringe.cubicTo(150, 120, 660, 120, 688, 360);
  fringe.cubicTo(600, 250, 420, 230, 300, 260);
  fringe.cubicTo(220, 280, 160, 320, 128, 360);
  painter.drawPath(fringe);

  // The eyes: white, iris, pupil, a glint; centred 145 pixels either side of the turn point.
  for (int side : {-1, 1}) {
    const QPointF centre(kBetweenEyes.x() + side * kHalfEyeDistance, kBetweenEyes.y());
    painter.setPen(QPen(line, 5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, 70, 44);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3f, 0x7f, 0xb5));
    painter.drawEllipse(centre, 34, 34);
    painter.setBrush(Qt::black);
    painter.drawEllipse(centre, 16, 16);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre + QPointF(8, -9), 6, 6);
    // The brow.
    painter.setPen(QPen(hair, 14, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRectF(centre.x() - 75, centre.y() - 105, 150, 80), 30 * 16, 120 * 16);
  }
  // Nose and mouth.
  painter.setPen(QPen(line, 7, Qt::SolidLine, Qt::RoundCap));
  QPainterPath nose;
  nose.moveTo(400, 470);
  nose.cubicTo(380, 540, 370, 570, 410, 580);
  painter.drawPath(nose);
  painter.setPen(QPen(QColor(0xb0, 0x40, 0x40), 10, Qt::SolidLine, Qt::RoundCap));
  painter.drawArc(QRectF(318, 570, 180, 110), 200 * 16, 140 * 16);
  return image;
}

// An eye-state icon: an eye outline in the state's colour with the eye's letter below.
QImage drawEyeIcon(const QColor& colour, const QString& letter) {
  QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 4));
  painter.setBrush(colour);
  painter.drawRoundedRect(QRectF(4, 4, 92, 92), 18, 18);
  QPainterPath eye;
  eye.moveTo(14, 40);
  eye.quadTo(50, 0, 86, 40);
  eye.quadTo(50, 80, 14, 40);
  painter.setBrush(Qt::white);
  painter.drawPath(eye);
  painter.setBrush(Qt::black);
  painter.drawEllipse(QPointF(50, 40), 11, 11);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(30);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRectF(0, 62, 100, 34), Qt::AlignCenter, letter);
  return image;
}

// A round LED, lit in its colour or dark when off.
QImage drawLed(const QColor& colour) {
  QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QRadialGradient glow(QPointF(26, 24), 34);
  glow.setColorAt(0, colour.lighter(170));
  glow.setColorAt(0.6, colour);
  glow.setColorAt(1, colour.darker(160));
  painter.setPen(QPen(QColor(0x20, 0x20, 0x20), 3));
  painter.setBrush(glow);
  painter.drawEllipse(QPointF(32, 32), 28, 28);
  return image;
}

bool save(const QImage& image, const QDir& folder, const QString& name) {
  const QString path = folder.filePath(name);
  if (image.save(path)) return true;
  std::fprintf(stderr, "ravix-make-live-view-pictures: cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: ravix-make-live-view-pictures <resource folder> <images folder>\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  QDir resources(QString::fromLocal8Bit(argv[1]));
  QDir images(QString::fromLocal8Bit(argv[2]));
  if (!QDir().mkpath(resources.path()) || !QDir().mkpath(images.path())) {
    std::fprintf(stderr, "ravix-make-live-view-pictures: cannot create the output folders\n");
    return 1;
  }

  const QImage avatar = drawAvatar();
  bool ok = save(avatar, resources, QStringLiteral("Mirel_Large.png"));
  ok = save(avatar.scaledToHeight(256, Qt::SmoothTransformation), resources,
            QStringLiteral("Mirel_blur_0.png")) &&
       ok;

  struct Named {
    const char* name;
    QColor colour;
  };
  const Named states[] = {{"gray", QColor(0x90, 0x90, 0x90)},
                          {"yellow", QColor(0xf2, 0xd0, 0x2a)},
                          {"green", QColor(0x3c, 0xc0, 0x4a)}};
  const Named eyes[] = {{"l", {}}, {"r", {}}, {"s", {}}};
  for (const Named& eye : eyes) {
    for (const Named& state : states) {
      const QString letter = QString::fromLatin1(eye.name).toUpper();
      ok = save(drawEyeIcon(state.colour, letter), images,
                QStringLiteral("eIcon_%1_%2.png")
                    .arg(QLatin1String(eye.name), QLatin1String(state.name))) &&
           ok;
    }
  }

  const Named leds[] = {{"off", QColor(0x3a, 0x3a, 0x3a)},
                        {"green", QColor(0x20, 0xd0, 0x30)},
                        {"yellow", QColor(0xf0, 0xe0, 0x20)},
                        {"orange", QColor(0xf5, 0x90, 0x10)},
                        {"red", QColor(0xe8, 0x20, 0x20)}};
  for (const Named& led : leds) {
    ok = save(drawLed(led.colour), images,
              QStringLiteral("icon_led_%1.png").arg(QLatin1String(led.name))) &&
         ok;
  }
  return ok ? 0 : 1;
}
