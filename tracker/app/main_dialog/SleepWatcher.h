// Tells the tracker when the system is about to sleep and when it woke up: systemd-logind's
// PrepareForSleep signal on the system bus (true before sleeping, false after waking). Without
// a system bus or logind it stays silent (isActive() is false). User-interface thread only.
#pragma once

#include <QObject>

namespace vistrel {

class SleepWatcher : public QObject {
  Q_OBJECT

 public:
  explicit SleepWatcher(QObject* parent = nullptr);
  bool isActive() const { return active_; }

 signals:
  void suspending();
  void resumed();

 private slots:
  void OnPrepareForSleep(bool start);

 private:
  bool active_ = false;
};

}  // namespace vistrel
