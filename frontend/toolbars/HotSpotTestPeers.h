// What the hot spot tests put around a hot spot: an application on two offscreen screens (the
// primary 1920 x 1080 at the origin, a second 1280 x 1024 left of it), and stand-ins for the Hub
// and the toolbar manager with the signals and slots a hot spot connects to.
#pragma once

#include <QApplication>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <ostream>
#include <vector>

#include "HotSpot.h"
#include "hakmar/HakmarVocabulary.h"

// Rectangles in test failures as (x, y) width x height.
inline void PrintTo(const QRect& rect, std::ostream* out) {
  *out << "(" << rect.x() << ", " << rect.y() << ") " << rect.width() << " x " << rect.height();
}

namespace ravix {

// The one application of the test program, made on first use and never destroyed. Qt's offscreen
// platform lists the screens of testdata/two_screens.json by name, the first one primary.
inline void ensureTwoScreenApplication() {
  static int argc = 1;
  static char name[] = "ravix_hot_spots_test";
  static char* argv[] = {name, nullptr};
  if (qApp != nullptr) return;
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TOOLBARS_TESTDATA_DIR "/two_screens.json");
  [[maybe_unused]] static QApplication* application = new QApplication(argc, argv);
}

class HubForTesting : public QObject {
  Q_OBJECT

 signals:
  void passOnHookUnMapped(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                          Hakmar_Action action, Hakmar_Source source, Hakmar_Flags flags);
  void calibrationActive(bool active);
};

class HotSpotManagerForTesting : public QObject {
  Q_OBJECT

 public:
  struct Hover {
    HotSpot* spot;
    QWidget* link;
    bool eyeHover;
  };
  std::vector<Hover> hovers;

 public slots:
  void handleHotSpotHover(ravix::HotSpot* spot, QWidget* link, bool eyeHover) {
    hovers.push_back({spot, link, eyeHover});
  }

 signals:
  void doReadSettings();
};

}  // namespace ravix
