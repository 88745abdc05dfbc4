// The tracker program Vistrel: starts the Qt application and hands the rest to the application
// object.
#include <QApplication>
#include <string>
#include <vector>

#include "CEyeTrackerApp.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // Qt names its hidden client-leader window after the application; only the main window may
  // carry the title by which a second copy finds the first.
  QApplication::setApplicationName("vistrel");
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  vistrel::CEyeTrackerApp app;
  return app.InitInstance(arguments);
}
