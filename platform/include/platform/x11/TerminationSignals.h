// The requests to end that a desktop program gets as signals: SIGTERM (the session ends, the
// system shuts down, a user or service manager stops the program) and SIGINT (Ctrl+C in its
// terminal). While an object lives, the first of them does not end the process at once but
// reaches the object's thread as the Qt signal terminationRequested, so the program can end in
// order (save what it must, stop its threads). What a later request does is the program's choice:
//   - AfterFirst::EndAtOnce: the handlers are the default ones again, so a second request ends
//     the process at once, as it would have without the object;
//   - AfterFirst::Deliver: every request reaches the object (several that come before its thread
//     reads them as one signal), so a request during an ordered end cannot cut it short; the
//     program then ignores what it is already doing and must bound its end by itself.
//
// The signal handler only writes one byte to a pipe (async-signal-safe); a socket notifier on the
// object's thread reads it. One object at a time in a process.
//
// Threads: create, use and destroy the object on a thread with a Qt event loop.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace platform {

class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  enum class AfterFirst { EndAtOnce, Deliver };

  explicit TerminationSignals(AfterFirst afterFirst = AfterFirst::EndAtOnce,
                              QObject* parent = nullptr);
  // Puts the default handlers back and closes the pipe.
  ~TerminationSignals() override;
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // False when the pipe or the handlers could not be set up (the signals then end the process
  // as by default).
  bool isWatching() const { return notifier_ != nullptr; }

 signals:
  void terminationRequested();

 private:
  void Take();

  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace platform
