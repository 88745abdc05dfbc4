// What the Hub's parts tell the person (the hook and device threads, the toolbar manager, the
// dialogs): message boxes, as QtUserNotices shows them, except while the Hub is being built. A box
// that waits for Ok then would hold the whole start, and with it a request to end, for a person
// who may not be able to press Ok; so the warnings and information that come meanwhile are logged
// at once and kept, and the Hub tells them without a box once it has its tray and banner
// (takeHeldNotices). Critical messages, which come before the program ends, stay boxes.
//
// Any thread.
#pragma once

#include <QMutex>
#include <QStringList>

#include "UserNotices.h"

namespace ravix {

class HubNotices : public QtUserNotices {
 public:
  void warning(const QString& text) override;
  void information(const QString& text) override;

  // What was held since the start, in order; from now on every notice is a box again.
  QStringList takeHeldNotices();

 private:
  // True when `text` was held rather than shown.
  bool hold(const QString& text);

  QMutex mutex_;
  bool holding_ = true;  // guarded by mutex_
  QStringList held_;     // guarded by mutex_
};

}  // namespace ravix
