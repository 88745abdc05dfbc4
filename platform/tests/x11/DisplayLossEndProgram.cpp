// A small Qt program for the tests of the end without a display. It arms a DisplayLossEnd (exit
// code 7) on the display Qt runs on, opens a connection of its own to the display named by its
// argument (given to surviveDisplayLoss, as every X11Display is) and says "ready". At each line
// on its standard input it makes a round trip on that connection, so that it notices a server
// that went, and says whether that connection broke; when its input closes it ends with
// exit(0) while the DisplayLossEnd is armed, as a program that ends from inside its run.
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/x11/DisplayLoss.h"
#include "platform/x11/DisplayLossEnd.h"
#include "platform/x11/X11Display.h"

// Xlib last: its macros clash with names in Qt's headers.
#include <X11/Xlib.h>

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  if (argc < 2) return 2;
  const platform::DisplayLossEnd displayLoss(
      7, [](bool) { std::printf("the end without a display ran\n"); });
  const platform::X11Display other(argv[1]);
  if (!other.isOpen()) return 3;
  std::printf("ready\n");
  std::fflush(stdout);
  for (std::string line; std::getline(std::cin, line);) {
    XSync(other.native(), False);
    std::printf("%s\n", platform::displayLost() ? "the other connection broke"
                                                : "the other connection stands");
    std::fflush(stdout);
  }
  std::exit(0);
}
