// The program's fatal-error messages.
#include "app/FatalMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

#include "app/CError2.h"
#include "pipeline/FatalExit.h"

namespace vistrel {
namespace {

void ShowOnThisThread(const FatalMessage& message) {
  // With errorDialog set, only the error dialog shows, and the caption is not used.
  if (message.errorDialog) {
    CError2 dialog(message.text);
    dialog.exec();
    return;
  }
  QMessageBox::critical(nullptr, QString::fromStdString(message.caption),
                        QString::fromStdString(message.text));
}

}  // namespace

void InstallFatalMessages(bool hidden) {
  SetFatalMessageHandler([hidden](const FatalMessage& message) {
    // Nothing is shown while hidden or when no QApplication exists.
    if (hidden) return;
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) return;
    if (QThread::currentThread() == application->thread()) {
      ShowOnThisThread(message);
      return;
    }
    // From any other thread the message is copied into a call run on the user-interface thread,
    // and this thread waits until that box is closed.
    QMetaObject::invokeMethod(
        application, [message] { ShowOnThisThread(message); }, Qt::BlockingQueuedConnection);
  });
}

}  // namespace vistrel
