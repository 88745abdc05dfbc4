// The tracker program Vistrel: starts the Qt application (ending with the display-loss code when
// it cannot reach the display) and hands the rest to the application object.
#include <QApplication>
#include <optional>
#include <string>
#include <vector>

#include "CEyeTrackerApp.h"
#include "platform/x11/NoDisplayAtStart.h"

int main(int argc, char* argv[]) {
  std::optional<QApplication> application;
  {
    // Qt aborts when it cannot reach the display; the tracker ends with its code for a display
    // that went away instead.
    const platform::NoDisplayAtStart noDisplay(vistrel::CEyeTrackerApp::kExitDisplayLost);
    application.emplace(argc, argv);
  }
  // Qt names its hidden client-leader window after the application; only the main window may
  // carry the title by which a second copy finds the first.
  QApplication::setApplicationName("vistrel");
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  vistrel::CEyeTrackerApp app;
  return app.InitInstance(arguments);
}
