// The one QApplication of a front-end test program, made on first use and kept for the
// program's life (gtest's fixtures come and go; Qt allows one application per process). One
// made before, by the program's main or a fixture of the device thread, is that one.
#pragma once

#include <QApplication>

namespace ravix {

inline QApplication& testApplication() {
  static int argc = 1;
  static char name[] = "Ravix";
  static char* argv[] = {name, nullptr};
  static QApplication* application = qApp != nullptr ? qApp : new QApplication(argc, argv);
  return *application;
}

}  // namespace ravix
