// Draws the toolbar pictures at build time into the program's "images" folder: the icons of every
// toolbar button id, the key-stroke buttons, the row icons and their fold signs, the lock badge,
// the button frame's white and red strokes, the tips panel's and live view's buttons, the
// setting editors' icons, and the overlays' cursors and arrows. Plain symbols made for this
// program (PictureKit.h).
//
// Usage: ravix-make-toolbar-pictures <images folder> [<contact sheet.png>]
// The contact sheet, when asked for, shows every picture with its name, for a look at them all.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QString>
#include <cstdio>

#include "PictureSets.h"

namespace {

bool writeSheet(const pictures::Pictures& all, const QString& path) {
  constexpr int kCell = 120;
  constexpr int kColumns = 12;
  const int rows = (static_cast<int>(all.size()) + kColumns - 1) / kColumns;
  QImage sheet(kCell * kColumns, kCell * rows, QImage::Format_ARGB32);
  sheet.fill(QColor(200, 200, 200));
  QPainter painter(&sheet);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(9);
  painter.setFont(font);
  for (int i = 0; i < static_cast<int>(all.size()); ++i) {
    const QPoint corner((i % kColumns) * kCell, (i / kColumns) * kCell);
    const QImage image = pictures::render(all[i].side, all[i].drawing);
    painter.drawImage(QRect(corner + QPoint(12, 4), QSize(96, 96)), image);
    painter.drawText(QRect(corner + QPoint(0, 100), QSize(kCell, 18)), Qt::AlignCenter,
                     all[i].name);
  }
  return sheet.save(path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: ravix-make-toolbar-pictures <images folder> [<sheet.png>]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QDir images(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(images.path())) {
    std::fprintf(stderr, "ravix-make-toolbar-pictures: cannot create %s\n", argv[1]);
    return 1;
  }

  pictures::Pictures all;
  pictures::addButtonPictures(all);
  pictures::addKeyStrokePictures(all);
  pictures::addEditorPictures(all);
  pictures::addOverlayPictures(all);

  bool ok = true;
  QSet<QString> names;
  for (const pictures::Picture& picture : all) {
    // Two drawings under one name would leave the file to whichever came last.
    if (names.contains(picture.name)) {
      std::fprintf(stderr, "ravix-make-toolbar-pictures: %s drawn twice\n",
                   qPrintable(picture.name));
      ok = false;
      continue;
    }
    names.insert(picture.name);
    const QString path = images.filePath(picture.name);
    if (!pictures::render(picture.side, picture.drawing).save(path)) {
      std::fprintf(stderr, "ravix-make-toolbar-pictures: cannot write %s\n", qPrintable(path));
      ok = false;
    }
  }
  if (argc == 3 && !writeSheet(all, QString::fromLocal8Bit(argv[2]))) {
    std::fprintf(stderr, "ravix-make-toolbar-pictures: cannot write %s\n", argv[2]);
    ok = false;
  }
  return ok ? 0 : 1;
}
