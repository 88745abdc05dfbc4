// Where the front end hears that the computer is about to sleep and that it woke up again. The
// application object owns one source and hands its news to the Hub; the program's source is
// logind on the system bus (LogindPowerEvents), a test emits prepareForSleep itself.
//
// GUI thread: the signal is emitted on the thread the object lives on.
#pragma once

#include <QObject>

namespace ravix {

class PowerEvents : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~PowerEvents() override = default;

 signals:
  // The computer is about to suspend or hibernate (true), or it has just resumed (false). A
  // receiver that must finish before the computer sleeps connects directly: the source keeps
  // the sleep waiting until the emission has returned, as far as the system lets it.
  void prepareForSleep(bool suspending);
};

}  // namespace ravix
