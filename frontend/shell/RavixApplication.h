// The front end's application object: a QApplication that knows the one Hub of its pass and
// hands it the computer's sleeps and wake-ups, as they come from its power-event source. It does
// not quit when its last window closes: only the Hub's close ends the event loop, with its code.
#pragma once

#include <QApplication>
#include <QPointer>
#include <memory>

#include "PowerEvents.h"

namespace ravix {

class RavixApplication : public QApplication {
  Q_OBJECT

 public:
  // `powerEvents`: where sleeps and wake-ups come from; null takes logind's (LogindPowerEvents).
  RavixApplication(int& argc, char** argv, std::unique_ptr<PowerEvents> powerEvents = nullptr);
  ~RavixApplication() override;

  // The Hub of this pass (null until it is built); not owned. Without a Hub the power events
  // are dropped.
  void setHub(QObject* hub) { hub_ = hub; }
  QObject* hub() const { return hub_; }
  PowerEvents& powerEvents() const { return *powerEvents_; }

 private:
  void forwardPrepareForSleep(bool suspending);

  QPointer<QObject> hub_;
  std::unique_ptr<PowerEvents> powerEvents_;
};

}  // namespace ravix
