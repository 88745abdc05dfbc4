// The front end's application object: a QApplication that knows the one Hub of its pass and
// hands it the computer's sleeps and wake-ups, as they come from its power-event source. It does
// not quit when its last window closes: only the Hub's close ends the event loop, with its code.
// Its SettingsFilesWatch makes the settings files safe to open (clearSettingsFilesInUse) whenever
// something changes at their names and every SettingsFilesWatch::kPeriod: another program may put
// a FIFO or a link there at any time. While the watch does not cover the names in use (before it
// starts, after a change of profile, where the system refuses the watch), the check is made
// before each event that may read or write settings, on any thread.
#pragma once

#include <QApplication>
#include <QPointer>
#include <memory>

#include "PowerEvents.h"
#include "SettingsFilesWatch.h"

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

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  void forwardPrepareForSleep(bool suspending);

  QPointer<QObject> hub_;
  std::unique_ptr<PowerEvents> powerEvents_;
  SettingsFilesWatch settingsFilesWatch_;
};

}  // namespace ravix
