// The program's power-event source: logind's PrepareForSleep(bool) signal on the system bus.
// While awake it holds a "delay" sleep inhibitor, so that the computer waits (up to logind's
// InhibitDelayMaxSec) until the front end has stopped its hooks and the device; the inhibitor
// is let go once prepareForSleep(true) has been handled and taken again after the resume.
//
// Without a system bus or without logind (a container, the test machines) the object logs that
// once and never emits: the front end then simply does not hear of sleeps.
//
// GUI thread.
#pragma once

#include <QDBusUnixFileDescriptor>

#include "PowerEvents.h"

namespace ravix {

class LogindPowerEvents : public PowerEvents {
  Q_OBJECT

 public:
  explicit LogindPowerEvents(QObject* parent = nullptr);
  ~LogindPowerEvents() override;

  // Whether the PrepareForSleep signal of logind is being listened to.
  bool isListening() const { return listening_; }

 private slots:
  void handlePrepareForSleep(bool suspending);

 private:
  void takeDelayLock();

  bool listening_ = false;
  // The delay inhibitor; closing the descriptor lets logind go on with the sleep.
  QDBusUnixFileDescriptor delayLock_;
};

}  // namespace ravix
