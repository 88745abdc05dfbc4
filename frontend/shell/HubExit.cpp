// The Hub's close: the numbered steps that take the front end apart when it ends or restarts,
// each announced through exitProgress ("  Exit progress:" and its label in the log, and on the
// restart splash while restarting), and the exit code with which the pass then ends.
//
// The close runs once; a second close (a second request to end, the closing of every window at
// its end) only accepts. A request from outside (requestEnd) never waits on the person: the close
// then shows no message, and a later request dismisses one that is shown. The event loop ends only
// through the exit code set here: the program never quits because its last window closed, so a
// restart always ends with 12.
//
// A close that cannot finish in order says so with RavixExitCode::ExitIncomplete, never with 0:
// the hook thread did not stop within Hub/hook_thread_stop_time (it is then let go of, and the
// program ends without tearing down what it may still use), the settings could not be written,
// or a step threw (logged as "Crash during closing."; the hook thread is still stopped). Only a
// restart whose sole failure was the settings write goes on restarting, so the person keeps the
// front end; the new pass reports its own failed writes.
#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDebug>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include "Settings.h"
#include <QSystemTrayIcon>
#include <QThread>
#include <cmath>
#include <exception>

#include "About.h"
#include "ApplicationLoop.h"
#include "CalibrationExtrasDialog.h"
#include "CursorRestoreProgram.h"
#include "Hub.h"
#include "IniEditor.h"
#include "LiveViewWidget.h"
#include "RavixExitCodes.h"
#include "ScrollWidget.h"
#include "SettingsCommit.h"
#include "SettingsStore.h"
#include "SettingsReader.h"
#include "SmoothScroll.h"
#include "TipWidget.h"
#include "VisualIndicator.h"
#include "WindowTitle.h"
#include "ZuntCal.h"

namespace ravix {
namespace {

const QString kHookThreadStopTimeKey = QStringLiteral("Hub/hook_thread_stop_time");
const QString kParkingSpaceKey = QStringLiteral("Scrolling/parking_space");

// Hides a window the Hub may not have built.
template <class Window>
void hideIfBuilt(const std::unique_ptr<Window>& window) {
  if (window) window->hide();
}

}  // namespace

void Hub::closeEvent(QCloseEvent* event) {
  qDebug() << "void __thiscall Hub::closeEvent(class QCloseEvent *)";
  if (closing_) {
    event->accept();
    return;
  }
  // From here the event loop ends with the exit code below, not because a last window closed.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  ExitFailures failures;
  try {
    runExitSteps(failures);
  } catch (const std::exception& error) {
    qCritical() << "Crash during closing." << error.what();
    failures.reasons << QStringLiteral("a step failed: ") + QString::fromLocal8Bit(error.what());
  } catch (...) {
    qCritical() << "Crash during closing.";
    failures.reasons << QStringLiteral("a step failed");
  }
  closing_ = true;
  // A step that threw may have left the hook thread running: it is stopped all the same, since
  // nothing may delete it while it runs.
  try {
    if (!stopHookThread()) failures.reasons << QStringLiteral("the hook thread did not stop");
  } catch (...) {
    failures.reasons << QStringLiteral("the hook thread could not be stopped");
  }
  failures.reasons.removeDuplicates();

  const bool onlySettingsFailed =
      failures.reasons == QStringList{QStringLiteral("the settings were not written")};
  if (failures.reasons.isEmpty() || (restart_ && onlySettingsFailed)) {
    exitCode_ = static_cast<int>(restart_ ? RavixExitCode::Restart : RavixExitCode::Normal);
  } else {
    exitCode_ = static_cast<int>(RavixExitCode::ExitIncomplete);
  }
  if (failures.reasons.isEmpty()) {
    qWarning() << "  Exit finished with code" << *exitCode_;
  } else {
    qCritical() << "  The exit did not finish in order:"
                << failures.reasons.join(QStringLiteral("; ")) << "- exit code" << *exitCode_;
  }
  event->accept();
  exitApplicationEventLoop(*exitCode_);
}

int Hub::closeExitCode() const {
  if (exitCode_) return *exitCode_;
  return static_cast<int>(restart_ ? RavixExitCode::Restart : RavixExitCode::Normal);
}

void Hub::runExitSteps(ExitFailures& failures) {
  // A hidden cursor comes back first, whatever happens after.
  if (!cursorVisible_) doHideCursor(false);
  closing_ = true;
  // A copy that ends takes no launch it could do nothing with: a start from now on finds no
  // server, waits for this copy to let its lock go and runs itself.
  launchServer_.reset();
  if (!writeSettings()) failures.reasons << QStringLiteral("the settings were not written");

  if (hooks_) disconnect(hooks_.get(), &HakmarThread::HakmarEvent, this, &Hub::handleHook);
  disconnect(&calibrationForegroundTimer_, &QTimer::timeout, this, &Hub::updateToolbar);
  disconnect(&clickForegroundTimer_, &QTimer::timeout, this, &Hub::updateToolbar);
  for (int i = 0; i < 4; ++i) QThread::yieldCurrentThread();
  QCoreApplication::processEvents();

  if (restart_) {
    restartSplash_ = std::make_unique<RestartSplashScreen>(
        QPixmap(QStringLiteral(":/resources/restart_splash.png")));
    restartSplash_->show();
  }

  exitProgress(QStringLiteral("0"));
  for (QTimer* timer : {&calibrationForegroundTimer_, &clickForegroundTimer_}) {
    timer->disconnect(this);
    timer->stop();
  }
  if (relaunchRevertTimer_) {
    relaunchRevertTimer_->disconnect(this);
    relaunchRevertTimer_->stop();
  }

  hideWindowsForExit();

  exitProgress(QStringLiteral("3"));
  delete hotKeys_;
  hotKeys_ = nullptr;
  releaseModifierKeys();
  if (scrollWidget_) {
    scrollWidget_->disconnect(this);
    disconnect(scrollWidget_.get());
    scrollWidget_->close();
  }

  if (!toolbars_) tellNoEyeTracker();

  releaseWindowsForExit(failures);

  exitProgress(QStringLiteral("9"));
  indicatorHideTimer_.stop();
  indicatorHideTimer_.disconnect();
  if (visualIndicator_) {
    visualIndicator_->hide();
    visualIndicator_->disconnect(this);
    disconnect(visualIndicator_.get());
  }
  if (!stopHookThread()) failures.reasons << QStringLiteral("the hook thread did not stop");

  exitProgress(QStringLiteral("10"));
  if (trayIcon_) trayIcon_->setVisible(false);
  if (restart_ && restartSplash_) {
    restartSplash_->setStep(10);
    restartSplash_->repaint();
    exitProgress(QStringLiteral("11"));
  }

  restartSplash_.reset();
  QApplication::closeAllWindows();
}

void Hub::hideWindowsForExit() {
  exitProgress(QStringLiteral("1"));
  // An open zoom ends at once: the magnifier over the desktop goes with the hook library's zoom.
  endZoom(ZoomEnd::AtOnce);
  hideIfBuilt(iniEditor_);
  hideIfBuilt(calibrationExtras_);
  hideIfBuilt(overviewPanel_);

  exitProgress(QStringLiteral("1.1"));
  hideIfBuilt(tipsPanel_);

  exitProgress(QStringLiteral("1.2"));
  hideIfBuilt(zuntCal_);
  if (toolbars_) toolbars_->setCalibrationWidget(nullptr);

  exitProgress(QStringLiteral("1.3"));
  hideIfBuilt(liveView_);

  exitProgress(QStringLiteral("1.4"));
  hideIfBuilt(scrollWidget_);

  exitProgress(QStringLiteral("1.5"));
  if (trayIcon_) trayIcon_->setVisible(false);

  exitProgress(QStringLiteral("1.6"));
  if (trayMenu_) trayMenu_->hide();

  exitProgress(QStringLiteral("1.7"));
  if (visualIndicator_) {
    visualIndicator_->hide();
    visualIndicator_->disconnect(this);
    disconnect(visualIndicator_.get());
  }

  exitProgress(QStringLiteral("1.8"));
  if (toolbars_) {
    toolbars_->hide();
    toolbars_->hideHotSpots();
  }
}

void Hub::requestEnd() {
  endRequestedFromOutside_ = true;
  if (!closing_) {
    close();
    return;
  }
  if (QWidget* box = QApplication::activeModalWidget()) box->close();
}

bool Hub::endWithoutDisplay() {
  qCritical() << "  The display went away: Ravix ends without it";
  closing_ = true;
  bool inOrder = true;
  try {
    inOrder = writeSettings();
    if (smoothScroll_ && !saveParkingSpace()) inOrder = false;
  } catch (const std::exception& error) {
    qCritical() << "  Saving failed as the display went away:" << error.what();
    inOrder = false;
  }
  if (!stopHookThread()) inOrder = false;
  // Released, it ends: there is no cursor to bring back.
  cursorRestore_.reset();
  // Closed, the server removes its socket, as when the Hub goes at a normal end.
  launchServer_.reset();
  if (!inOrder) qCritical() << "  The end without the display did not finish in order";
  return inOrder;
}

void Hub::tellNoEyeTracker() {
  // The constructor stopped for want of an eye tracker: the person is told what to do, unless
  // the end was asked for from outside, when no one may be there to close the message.
  if (endRequestedFromOutside_) {
    qWarning() << "  No eye tracker was detected; Ravix was asked to end, so it does not wait "
                  "for the person to read that";
    return;
  }
  if (hooks_) hooks_->setClicksOnThisProcess(true);
  QMessageBox box(
      QMessageBox::Information, windowTitleText(),
      tr("No eye tracker was detected on your system.<br><br>Disconnect the eye tracker.<br>"
         "Reconnect it after 10 seconds.<br>Restart Ravix.") +
          QStringLiteral("<br><br>") +
          tr("If you feel that you have received this message<br>in error, please contact us "
             "at:") +
          QStringLiteral("<br><br>") + tr("the support service of your eye tracker's supplier."),
      QMessageBox::Ok);
  box.setTextFormat(Qt::RichText);
  box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
  box.setAttribute(Qt::WA_QuitOnClose, false);
  box.exec();
  QCoreApplication::processEvents();
}

void Hub::releaseWindowsForExit(ExitFailures& failures) {
  exitProgress(QStringLiteral("4"));
  // The Hub owns its windows: they go with it once the event loop has ended.
  hideIfBuilt(tipsPanel_);
  hideIfBuilt(overviewPanel_);
  if (smoothScroll_) {
    if (!saveParkingSpace()) failures.reasons << QStringLiteral("the settings were not written");
    smoothScroll_->stop();
  }
  if (iniEditor_) iniEditor_->close();
  if (calibrationExtras_) calibrationExtras_->close();
  if (trayMenu_) trayMenu_->hide();
  setTrayPicture(TrayPicture::Exiting);
  if (about_ && about_->isVisible()) {
    about_->close();
    about_->hide();
  }

  exitProgress(QStringLiteral("5"));
  if (liveView_ && liveView_->isVisible()) liveView_->hide();

  exitProgress(QStringLiteral("6"));
  if (isVisible()) hide();

  exitProgress(QStringLiteral("7"));
  if (toolbars_) toolbars_->close();

  exitProgress(QStringLiteral("8"));
  if (liveView_) liveView_->close();
}

bool Hub::saveParkingSpace() {
  Settings profile;
  const QPoint stored = readSetting(profile, kParkingSpaceKey).toPoint();
  if (scrollTargetPoint_ == stored) return true;
  qWarning() << "  Scrolling target kept as" << kParkingSpaceKey << scrollTargetPoint_;
  profile.setValue(kParkingSpaceKey, scrollTargetPoint_);
  commitSettings(profile);
  // The program is ending: the change is on disk before it goes on, or the exit says it is not.
  if (SettingsStore::instance().flush()) return true;
  qCritical() << "  Could not write" << kParkingSpaceKey << "to" << profile.fileName();
  return false;
}

bool Hub::stopHookThread() {
  if (!hooks_ || !hooks_->isRunning()) return true;
  const double limitSeconds = readDoubleSetting(Settings(), kHookThreadStopTimeKey);
  qWarning() << "  Stopping Hakmar! (waiting at most" << limitSeconds << "s)";
  hooks_->disconnect(this);
  disconnect(hooks_.get());
  hooks_->stop();
  if (hooks_->wait(QDeadlineTimer(std::lround(limitSeconds * 1000)))) return true;
  qCritical() << "  The hook thread did not stop within" << limitSeconds
              << "s: it is left running and the program ends without it";
  hookThreadAbandoned_ = true;
  // A QThread deleted while it runs ends the process: the running one is let go of on purpose.
  [[maybe_unused]] HakmarThread* abandoned = hooks_.release();
  return false;
}

}  // namespace ravix
