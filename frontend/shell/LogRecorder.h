// Test support: records the messages the program logs (every level) while it exists, and passes
// them on to the handler it replaced, so a test can check the log lines the front end owes.
#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <algorithm>

namespace ravix::testing {

class LogRecorder {
 public:
  LogRecorder() {
    current() = this;
    previous_ = qInstallMessageHandler(&LogRecorder::record);
  }
  ~LogRecorder() {
    qInstallMessageHandler(previous_);
    current() = nullptr;
  }
  LogRecorder(const LogRecorder&) = delete;
  LogRecorder& operator=(const LogRecorder&) = delete;

  // How many messages were exactly `line`, and how many held `part`.
  int count(const QString& line) const {
    QMutexLocker lock(&mutex_);
    return static_cast<int>(lines_.count(line));
  }
  int countContaining(const QString& part) const {
    QMutexLocker lock(&mutex_);
    return static_cast<int>(std::count_if(
        lines_.cbegin(), lines_.cend(), [&](const QString& line) { return line.contains(part); }));
  }
  QString text() const {
    QMutexLocker lock(&mutex_);
    return lines_.join(QLatin1Char('\n'));
  }

 private:
  static LogRecorder*& current() {
    static LogRecorder* recorder = nullptr;
    return recorder;
  }
  static void record(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    LogRecorder* self = current();
    if (self == nullptr) return;
    {
      QMutexLocker lock(&self->mutex_);
      self->lines_.append(message);
    }
    if (self->previous_) self->previous_(type, context, message);
  }

  mutable QMutex mutex_;
  QStringList lines_;
  QtMessageHandler previous_ = nullptr;
};

}  // namespace ravix::testing
