// Draws the front end's own pictures at build time: the start-up splash picture (930 x 660, the
// size the splash's layout is drawn for) and the restart splash picture (compiled into the
// program as resources) and the tip, overview and live-view tip pages of the help folder
// ("doc" beside the program), which the Hub needs to start, with the files the help pages share
// there (HelpPageFiles.h). Simple pictures of plain shapes and text, made for this program.
//
// Usage: ravix-make-pictures <resource folder> <help folder>
#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <cstdio>

#include "HelpPageFiles.h"

namespace {

const QColor kBackground(0x1f, 0x3b, 0x57);
const QColor kAccent(0x6f, 0xc2, 0xe8);

// A picture of the size with the title at the top and the lines of text below it.
QImage drawPage(QSize size, const QString& title, const QStringList& lines) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(kBackground);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // An eye: the program's mark, at the top left.
  const int eye = size.height() / 6;
  painter.setPen(QPen(kAccent, 3));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QRect(20, 20, eye * 2, eye));
  painter.setBrush(kAccent);
  painter.drawEllipse(QPoint(20 + eye, 20 + eye / 2), eye / 4, eye / 4);

  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(std::max(14, size.height() / 10));
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(40 + eye * 2, 20, size.width() - 60 - eye * 2, eye), Qt::AlignVCenter,
                   title);
  font.setBold(false);
  font.setPixelSize(std::max(12, size.height() / 16));
  painter.setFont(font);
  painter.drawText(QRect(20, 40 + eye, size.width() - 40, size.height() - 60 - eye),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, lines.join(QLatin1Char('\n')));
  return image;
}

// The start-up splash: the page with a light band at the bottom, where the splash writes its
// status line in black and puts its progress bar (the places the splash's layout is drawn for).
QImage drawSplash() {
  const QSize size(930, 660);
  QImage image = drawPage(size, QStringLiteral("Ravix"), {QStringLiteral("Starting...")});
  QPainter painter(&image);
  painter.fillRect(QRect(0, 570, size.width(), size.height() - 570), QColor(0xe8, 0xee, 0xf3));
  return image;
}

bool save(const QImage& image, const QDir& folder, const QString& name) {
  const QString path = folder.filePath(name);
  if (image.save(path)) return true;
  std::fprintf(stderr, "ravix-make-pictures: cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ravix-make-pictures <resource folder> <help folder>\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  QDir resources(QString::fromLocal8Bit(argv[1]));
  QDir help(QString::fromLocal8Bit(argv[2]));
  if (!QDir().mkpath(resources.path()) || !QDir().mkpath(help.path())) {
    std::fprintf(stderr, "ravix-make-pictures: cannot create the output folders\n");
    return 1;
  }

  const QSize restartSplash(300, 180);
  const QSize page(800, 500);
  struct Page {
    const char* file;
    const char* title;
    QStringList lines;
  };
  const Page pages[] = {
      {"Tip01_LookToClick.jpg",
       "Look to click",
       {"Look at a toolbar button and keep looking.", "Its frame fills; when it is full, the",
        "button is selected."}},
      {"Tip02_ClickKinds.jpg",
       "Choose the click",
       {"Select Right Click, Double Click or Drag", "first; the next dwell on the screen",
        "performs that click."}},
      {"Tip03_PauseAndResume.jpg",
       "Pause and resume",
       {"Pause eye tracking from the toolbar.", "Look beyond the screen's edge at the",
        "pause button's place to resume."}},
      {"Tip04_Calibrate.jpg",
       "Calibrate again",
       {"When the cursor drifts from where you", "look, start a calibration update from",
        "the settings or the live view."}},
      {"Ravix_Overview_1.jpg",
       "Welcome to Ravix",
       {"Ravix turns your gaze into clicks.",
        "Toolbars wait at the screen's edges:", "look beyond an edge to bring one out."}},
      {"Ravix_Overview_2.jpg",
       "Settings and help",
       {"The settings window holds profiles,", "click methods and the eye tracker's",
        "options. The tips show again from the tray."}},
  };
  // The live view's tips: small, beside the camera picture, so the view fits a 1024 x 768 screen.
  const QSize liveViewTip(240, 150);
  const Page liveViewPages[] = {
      {"LiveViewTip01_Position.jpg",
       "Sit in view",
       {"Both eyes in the middle", "of the camera's picture."}},
      {"LiveViewTip02_Distance.jpg", "Distance", {"About an arm's length", "from the screen."}},
      {"LiveViewTip03_Light.jpg", "Light", {"No bright light behind", "you or into the camera."}},
  };
  bool ok = save(drawSplash(), resources, QStringLiteral("splash.png"));
  for (const Page& p : liveViewPages) {
    ok = save(drawPage(liveViewTip, QString::fromLatin1(p.title), p.lines), help,
              QString::fromLatin1(p.file)) &&
         ok;
  }
  ok = save(drawPage(restartSplash, QStringLiteral("Ravix"), {QStringLiteral("Restarting...")}),
            resources, QStringLiteral("restart_splash.png")) &&
       ok;
  for (const Page& p : pages) {
    ok = save(drawPage(page, QString::fromLatin1(p.title), p.lines), help,
              QString::fromLatin1(p.file)) &&
         ok;
  }
  ok = pictures::writeHelpPageFiles(help) && ok;
  return ok ? 0 : 1;
}
