// The help pages' shared files (HelpPageFiles.h): an eye as the pages' icon, in the colours of
// the front end's own pictures, an arrow pointing up for the "Back" link, and a plain style sheet
// for the ids and classes the pages use.
#include "HelpPageFiles.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <cstdio>

#include "TwoColourGif.h"

namespace pictures {
namespace {

// The same values as the splash and tray pictures' background and accent, so the help icon matches
// them.
const QColor kBackground(0x1f, 0x3b, 0x57);
const QColor kAccent(0x6f, 0xc2, 0xe8);

// Written into stylesheet.css as it stands. The navigation's #1f3b57 and #6fc2e8 repeat
// kBackground and kAccent, and ".toplink a" uses the blue the up arrow is saved in.
const char kStyleSheet[] =
    "body { font-family: sans-serif; background: #f4f7fa; color: #1d2b3a; margin: 0; }\n"
    "#main { max-width: 60em; margin: 0 auto; padding: 1em; background: #ffffff; }\n"
    "#main h3 { font-size: 1.6em; margin: 0 0 0.5em 0; }\n"
    "#globalnav { list-style: none; margin: 0; padding: 0; }\n"
    "#globalnav li { float: left; margin-right: 0.5em; }\n"
    "#globalnav a { display: block; padding: 0.4em 1em; background: #1f3b57; color: #ffffff;\n"
    "  text-decoration: none; border-radius: 0.3em; }\n"
    "#globalnav a.here { background: #6fc2e8; color: #1d2b3a; }\n"
    ".clr { clear: both; }\n"
    "#content h2 { font-size: 1.2em; margin: 1em 0 0.3em 0; }\n"
    "#content img.icon { float: left; width: 64px; height: 64px; margin: 0 1em 0.5em 0; }\n"
    ".toplink { font-size: 0.8em; }\n"
    ".toplink a { color: #1f6fd1; }\n"
    "#copyright { margin-top: 2em; font-size: 0.8em; color: #5a6b7c; }\n";

// A 32 x 32 picture on a transparent ground: a dark square with 6 px corners, an accent ring 24 x
// 14 across the middle as the eye's outline, and a filled pupil of radius 4.5 at (16, 16).
QImage drawIcon() {
  constexpr int kSide = 32;
  QImage image(kSide, kSide, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kBackground);
  painter.drawRoundedRect(QRectF(0, 0, kSide, kSide), 6, 6);
  painter.setPen(QPen(kAccent, 2.5));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QRectF(4, 9, 24, 14));
  painter.setPen(Qt::NoPen);
  painter.setBrush(kAccent);
  painter.drawEllipse(QPointF(16, 16), 4.5, 4.5);
  return image;
}

// 13 by 12 pixels, as the pages give its size.
QImage drawUpArrow() {
  // It is drawn without antialiasing, so its pixels stay fully opaque or fully transparent. The
  // GIF writer keeps only whether alpha reaches 128. Black here only makes a pixel opaque; the
  // colour comes from the ink passed at save time.
  QImage image(13, 12, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  // The tip is at the top centre (6.5, 0), the shoulders run across row 6.5, and the shaft runs
  // from x 4 to 9 down to the bottom row.
  painter.drawPolygon(QPolygonF() << QPointF(6.5, 0) << QPointF(13, 6.5) << QPointF(9, 6.5)
                                  << QPointF(9, 12) << QPointF(4, 12) << QPointF(4, 6.5)
                                  << QPointF(0, 6.5));
  return image;
}

// Passes `written` through unchanged and prints the path on standard error only when it is false.
bool report(bool written, const QString& path) {
  if (!written) std::fprintf(stderr, "ravix-make-pictures: cannot write %s\n", qPrintable(path));
  return written;
}

}  // namespace

bool writeHelpPageFiles(const QDir& helpFolder) {
  const QString sheet = helpFolder.filePath(QStringLiteral("stylesheet.css"));
  QFile file(sheet);
  const QByteArray text(kStyleSheet);
  // A short write or a failed flush also counts as a failure, not only an open that fails.
  bool ok = report(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                       file.write(text) == text.size() && file.flush(),
                   sheet);
  const QString icon = helpFolder.filePath(QStringLiteral("favicon.ico"));
  // report comes before `&& ok`, so each later file is still written after an earlier one fails;
  // ok stays true only if all three files were written.
  ok = report(drawIcon().save(icon, "ICO"), icon) && ok;
  const QString up = helpFolder.filePath(QStringLiteral("up.gif"));
  // The ink 0x1f6fd1 is the link colour the style sheet gives ".toplink a".
  ok = report(saveTwoColourGif(drawUpArrow(), QColor(0x1f, 0x6f, 0xd1), up), up) && ok;
  return ok;
}

}  // namespace pictures
