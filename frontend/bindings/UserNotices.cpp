// Message boxes and the end of the event loop, always on the GUI thread.
#include "UserNotices.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QThread>

#include "ApplicationLoop.h"

namespace ravix {
namespace {

void showBox(QMessageBox::Icon icon, const QString& text) {
  QCoreApplication* app = QCoreApplication::instance();
  // Without an application object no box is shown.
  if (app == nullptr) return;
  // The lambda keeps its own copies of icon and text, so a queued call still has them after the
  // caller has returned.
  auto show = [icon, text] {
    QMessageBox box(icon, QCoreApplication::translate("window title", "Ravix"), text,
                    QMessageBox::Ok);
    box.setTextFormat(Qt::RichText);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setStyleSheet("QPushButton {width:80; height:50}");
    box.exec();
  };
  // On the GUI thread the modal box blocks until Ok is pressed; from any other thread the box is
  // queued to the application's thread.
  if (QThread::currentThread() == app->thread()) {
    show();
  } else {
    QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
  }
}

}  // namespace

void QtUserNotices::warning(const QString& text) { showBox(QMessageBox::Warning, text); }

void QtUserNotices::critical(const QString& text) { showBox(QMessageBox::Critical, text); }

void QtUserNotices::information(const QString& text) { showBox(QMessageBox::Information, text); }

void QtUserNotices::endProgram(RavixExitCode code) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  const int exitCode = static_cast<int>(code);
  // The exit is always queued, even on the GUI thread, so it runs only once the event loop
  // processes events.
  QMetaObject::invokeMethod(
      app, [exitCode] { exitApplicationEventLoop(exitCode); }, Qt::QueuedConnection);
}

}  // namespace ravix
