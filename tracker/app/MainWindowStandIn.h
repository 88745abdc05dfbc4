// The tracker's main window for now: a small window titled "Vistrel" that shows the current
// user and how many frames the camera has delivered, with About and Exit. The real main dialog
// (live image, calibration, settings, eye tools) takes its place later; like it, this window's
// end is the program's orderly shutdown, and Exit asks for confirmation first.
// User-interface thread only.
#pragma once

#include <QDialog>

#include "app/TranslateDialog.h"

class QLabel;

namespace vistrel {

class CEyeTrackerApp;

class MainWindowStandIn : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kResultExit = 4;

  explicit MainWindowStandIn(CEyeTrackerApp& app, QWidget* parent = nullptr);

  // Runs the window until it ends; while the program runs hidden the window exists but is
  // never shown.
  int RunModal();

  void done(int result) override;
  void reject() override;  // Escape and the close box ask for exit confirmation

 private:
  void OnExit();
  void OnAbout();
  void ShowFrameCount();

  CEyeTrackerApp& app_;
  QLabel* status_ = nullptr;
  const ControlNameMap controlNames_ = {{1188, "IDC_Exit"}};
};

}  // namespace vistrel
