// What the main window, and the settings sheet over it, ask of the program that runs them: the
// current user's text, saving the settings, the settings sheet and the exit question. The
// program implements it; tests give their own.
//
// Threads: user-interface thread only.
#pragma once

#include <string>

class QWidget;

namespace vistrel {

class MainWindowProgram {
 public:
  virtual ~MainWindowProgram() = default;
  // "Current User: <name>" as start-up (or the settings sheet) last made it.
  virtual std::string CurrentUserText() const = 0;
  // The settings sheet chose another user: the text the main window shows from now on.
  virtual void SetCurrentUserText(const std::string& text) = 0;
  // Writes the start-up file (with the zoom lock and the eye-control state) and the user's
  // settings file.
  virtual void SaveAllSettings(bool zoomLock) = 0;
  // Runs the settings sheet modally over the window; its result
  // (CEyeTrackerDlg::kSettingsRestart: the program must restart).
  virtual int RunSettingsSheet(QWidget& parent) = 0;
  // Asks, modally over the window, whether the program is to end
  // (CEyeTrackerDlg::kExitConfirmed: yes).
  virtual int ConfirmExit(QWidget& parent) = 0;
};

}  // namespace vistrel
