// The program's fatal-error messages.
#include "FatalMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "CError2.h"
#include "Log.h"

namespace vistrel {
namespace {

// Both branches are modal and return only after the user closes the message; errorDialog picks
// CError2, which ignores the caption.
void ShowOnThisThread(const FatalMessage& message) {
  if (message.errorDialog) {
    CError2 dialog(message.text);
    dialog.exec();
    return;
  }
  QMessageBox::critical(nullptr, QString::fromStdString(message.caption),
                        QString::fromStdString(message.text));
}

// What the calling thread and the user-interface thread share about one message: whether the
// user-interface thread has taken it up and whether the user has closed it.
struct MessageProgress {
  std::mutex mutex;
  std::condition_variable changed;
  bool started = false;
  bool closed = false;
};

void ShowFromOtherThread(QCoreApplication& application, const FatalMessage& message,
                         std::chrono::milliseconds startTimeout) {
  // Shared ownership keeps this state alive after a time-out return, because the queued lambda
  // still runs later and writes to it.
  auto progress = std::make_shared<MessageProgress>();
  // The lambda is posted to the application object's thread and runs only once that thread's event
  // loop handles it; the message is copied into it.
  QMetaObject::invokeMethod(
      &application,
      [message, progress] {
        {
          std::lock_guard lock(progress->mutex);
          progress->started = true;
        }
        progress->changed.notify_all();
        ShowOnThisThread(message);
        {
          std::lock_guard lock(progress->mutex);
          progress->closed = true;
        }
        progress->changed.notify_all();
      },
      Qt::QueuedConnection);

  std::unique_lock lock(progress->mutex);
  // Waits only for the user-interface thread to begin. If it does not start within startTimeout,
  // the message is logged and the caller goes on without it being shown.
  if (!progress->changed.wait_for(lock, startTimeout, [&] { return progress->started; })) {
    LogMessage("The user interface did not take up the fatal error message: " + message.text);
    return;
  }
  // Once the message has started, the wait has no limit and ends only when the user closes it.
  progress->changed.wait(lock, [&] { return progress->closed; });
}

}  // namespace

FatalMessageHandler MakeFatalMessageHandler(bool hidden, std::chrono::milliseconds startTimeout) {
  return [hidden, startTimeout](const FatalMessage& message) {
    if (hidden) return;
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) return;
    // On the user-interface thread the message is shown directly: posting it and then waiting
    // would block the very event loop that has to run it.
    if (QThread::currentThread() == application->thread()) {
      ShowOnThisThread(message);
      return;
    }
    ShowFromOtherThread(*application, message, startTimeout);
  };
}

void InstallFatalMessages(bool hidden, std::chrono::milliseconds startTimeout) {
  SetFatalMessageHandler(MakeFatalMessageHandler(hidden, startTimeout));
}

}  // namespace vistrel
