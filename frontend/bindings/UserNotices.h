// What the device thread tells the person using the front end, and its request to end the
// program, behind one small interface so the thread never opens a window itself: message boxes
// exist on the GUI thread only. QtUserNotices is the program's implementation; tests record.
#pragma once

#include <QString>

#include "RavixExitCodes.h"

namespace ravix {

class UserNotices {
 public:
  virtual ~UserNotices() = default;
  // A box titled "Ravix" with the (rich) text and an Ok button. Called on any thread.
  virtual void warning(const QString& text) = 0;
  virtual void critical(const QString& text) = 0;
  // An information box; by default told as a warning.
  virtual void information(const QString& text) { warning(text); }
  // Ends the program's event loop with this code (once the loop runs). Called on any thread.
  virtual void endProgram(RavixExitCode code) = 0;
};

// Message boxes through QMessageBox. Called on the GUI thread, a box is modal and returns when
// the person pressed Ok; called on another thread, the box is handed to the GUI thread and the
// call returns at once (no thread but the GUI thread ever touches a widget). endProgram hands the
// end of the application's event loop (exitApplicationEventLoop) to the GUI thread.
class QtUserNotices : public UserNotices {
 public:
  void warning(const QString& text) override;
  void critical(const QString& text) override;
  void information(const QString& text) override;
  void endProgram(RavixExitCode code) override;
};

}  // namespace ravix
