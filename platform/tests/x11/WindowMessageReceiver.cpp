// A small Qt program for the window-message tests. It shows a window titled by its argument,
// prints "window <id> pid <pid>" once the window is on screen, then one line
// "message <window> <message> <wParam> <lParam>" (decimal) for every window message it
// receives. It ends when its standard input closes, or after a minute.
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>

#include "platform/x11/QtWindowId.h"
#include "platform/x11/WindowMessageFilter.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  platform::WindowMessageFilter filter;
  if (!filter.isActive()) return 3;
  QObject::connect(&filter, &platform::WindowMessageFilter::windowMessageReceived,
                   [](quint32 window, quint32 message, quint32 wParam, quint32 lParam) {
                     std::printf("message %u %u %u %u\n", window, message, wParam, lParam);
                     std::fflush(stdout);
                   });

  QWidget window;
  window.setWindowTitle(QString::fromUtf8(argv[1]));
  window.resize(200, 100);
  window.show();

  QTimer announce;
  QObject::connect(&announce, &QTimer::timeout, [&] {
    if (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) return;
    announce.stop();
    std::printf("window %u pid %d\n", platform::windowIdOf(window), static_cast<int>(getpid()));
    std::fflush(stdout);
  });
  announce.start(10);

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[64];
    if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) app.quit();
  });
  QTimer::singleShot(60000, &app, &QApplication::quit);
  return app.exec();
}
