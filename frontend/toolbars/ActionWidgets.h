// The one-shot toolbar buttons: each emits one Hub command when selected, which the toolbar
// manager relays under the same or a related name (see each class). A few keep a mark or change
// their icon: pause/play, spacebar clicking, copy (marked until a paste) and dwell/blink.
// GUI thread only.
#pragma once

#include <QString>

#include "RavixActionWidget.h"

namespace ravix {

// doToggleOSK() to the manager's doToggleOSK().
class RavixShowHideOSK : public RavixActionWidget {
  Q_OBJECT
 public:
  RavixShowHideOSK(const QString& iconPath, QWidget* parent);
  void connectToToolbar(QObject* manager) override;
  void select() override;
 signals:
  void doToggleOSK();
};

// togglePausePlay() to the manager's doTogglePausePlay(); the icon shows what a selection does
// next (pause, then play). The manager's doPausePlayIconUpdate() (a gaze at the hot spot resumed
// paused tracking; the hook thread repeats it while the gaze stays there) shows the pause icon.
// Needs the eye tracker.
class RavixPausePlayActionWidget : public RavixActionWidget {
  Q_OBJECT
 public:
  RavixPausePlayActionWidget(const QString& iconPath, QWidget* parent);
  void connectToToolbar(QObject* manager) override;
  void select() override;
  bool pauseIconShown() const { return pauseIconShown_; }
 signals:
  void togglePausePlay();
 public slots:
  void toggleIcon();
  // Shows the icon for the real state: play while eye tracking is paused, pause otherwise.
  void showPaused(bool paused);
  // Tracking was resumed: the pause icon, however often it is said.
  void showResumed() { showPaused(false); }

 private:
  // The play icon is shown (eye tracking was paused by this button's last selection).
  bool pauseIconShown_ = false;
};

// doLiveViewShow() to the manager's doLiveViewShow(). Needs the eye tracker.
class RavixLiveViewActionWidget : public RavixActionWidget {
  Q_OBJECT
 public:
  RavixLiveViewActionWidget(const QString& iconPath, QWidget* parent);
  void connectToToolbar(QObject* manager) override;
  void select() override;
 signals:
  void doLiveViewShow();
};

// launchZuntCal() to the manager's doZuntCalLaunch(). Needs the eye tracker.
class RavixCalibrateActionWidget : public RavixActionWidget {
  Q_OBJECT
 public:
  RavixCalibrateActionWidget(const QString& iconPath, QWidget* parent);
  void connectToToolbar(QObject* manager) override;
  void select() override;
 signals:
  void launchZuntCal();
};

// launchSingleCal() to the manager's doSingleCal(). Needs the eye tracker.
class RavixSingleCalibrateActionWidget : public RavixActionWidget {
  Q_OBJECT
 public:
  RavixSingleCalibrateActionWidget(const QString& iconPath, QWidget* parent);
  void connectToToolbar(QObject* manager) override;
  void select() override;
 signals:
  void launchSingleCal();
};

// doMinimizeForegroundWindow() to the manager's signal of that name.
class RavixMinimizeActionWidget : public RavixActionWidget {
  Q_OBJECT
 public:
  RavixMinimizeActionWidget(const QString& iconPath, QWidget* parent);
  void connectToToolbar(QObject* manager) override;
  void select() override;
 signals:
  void doMinimizeForegroundWindow();
};

// doMaximizeForegroundWindow() to the manager's signal of that name.
class RavixMaximizeActionWidget : public RavixActionWidget {
  Q_OBJECT
 public:
  RavixMaximizeActionWidget(const QString& iconPath, QWidget* parent);
  void connectToToolbar(QObject* manager) override;
  void select() override;
 signals:
  void doMaximizeForegroundWindow();
};

// doExitForegroundWindow() to the manager's signal of that name.
class RavixExitActionWidget : public RavixActionWidget {
  Q_OBJECT
 public:
  RavixExitActionWidget(const QString& iconPath, QWidget* parent);
  void connectToToolbar(QObject* manager) override;
  void select() override;
 signals:
  void doExitForegroundWindow();
};

// doMoveToolbar() to the manager's signal of that name.
class RavixMoveToolbarWidget : public RavixActionWidget {
  Q_OBJECT
 public:
  RavixMoveToolbarWidget(const QString& iconPath, QWidget* parent);
  void connectToToolbar(QObject* manager) override;
  void select() override;
 signals:
  void doMoveToolbar();
};

// Spacebar clicking on or off: keeps a mark while on; doSetVKey(bool) to the manager's
// doSetVKey(bool). The mark follows enable_spacebar_click at every settings read.
class RavixSetVKeyWidget : public RavixActionWidget {
  Q_OBJECT
 public:
  RavixSetVKeyWidget(const QString& iconPath, QWidget* parent);
  void connectToToolbar(QObject* manager) override;
  void select() override;
 signals:
  void doSetVKey(bool enabled);
 public slots:
  void readSettings() override;
};

// showHub() to the manager's showHub().
class RavixEditSondrel2SettingsActionWidget : public RavixActionWidget {
  Q_OBJECT
 public:
  RavixEditSondrel2SettingsActionWidget(const QString& iconPath, QWidget* parent);
  void connectToToolbar(QObject* manager) override;
  void select() override;
};

// doCtrlAltTab() to the manager's signal of that name.
class RavixAltTabActionWidget : public RavixActionWidget {
  Q_OBJECT
 public:
  RavixAltTabActionWidget(const QString& iconPath, QWidget* parent);
  void connectToToolbar(QObject* manager) override;
  void select() override;
 signals:
  void doCtrlAltTab();
};

// doShowDesktop() to the manager's signal of that name.
class RavixShowDesktopWidget : public RavixActionWidget {
  Q_OBJECT
 public:
  RavixShowDesktopWidget(const QString& iconPath, QWidget* parent);
  void connectToToolbar(QObject* manager) override;
  void select() override;
 signals:
  void doShowDesktop();
};

// doOSExplore() to the manager's signal of that name.
class RavixOSExploreWidget : public RavixActionWidget {
  Q_OBJECT
 public:
  RavixOSExploreWidget(const QString& iconPath, QWidget* parent);
  void connectToToolbar(QObject* manager) override;
  void select() override;
 signals:
  void doOSExplore();
};

// doCopy() to the manager's signal of that name; stays marked until the manager's clearCopy(),
// which any paste button's selection sends.
class RavixCopyWidget : public RavixActionWidget {
  Q_OBJECT
 public:
  RavixCopyWidget(const QString& iconPath, QWidget* parent);
  void connectToToolbar(QObject* manager) override;
  void select() override;
 signals:
  void doCopy();
};

// doPaste() to the manager's signal of that name; its selection also sends the manager's
// clearCopy().
class RavixPasteWidget : public RavixActionWidget {
  Q_OBJECT
 public:
  RavixPasteWidget(const QString& iconPath, QWidget* parent);
  void connectToToolbar(QObject* manager) override;
  void select() override;
 signals:
  void doPaste();
};

// doSwitchTo(Hakmar_Event) to the manager's signal of that name: to dwell clicking (20) while
// blink clicking is on, else to blink clicking (12); the icon shows the method switched to.
class RavixDwellOrBlinkWidget : public RavixActionWidget {
  Q_OBJECT
 public:
  RavixDwellOrBlinkWidget(const QString& iconPath, QWidget* parent);
  void connectToToolbar(QObject* manager) override;
  void select() override;
 signals:
  void doSwitchTo(Hakmar_Event event);
 public slots:
  void showBlinkIcon(bool showBlink);
  void readSettings() override;
};

// One scroll step: doSmoothScroll(qreal) to the manager's doSmoothScroll(qreal) when vertical,
// else to its doSmoothHScroll(qreal). A vertical button emits `lines`, a horizontal one
// -`lines`: up and right positive, down and left negative.
class RavixSingleShotScrollWidget : public RavixActionWidget {
  Q_OBJECT
 public:
  RavixSingleShotScrollWidget(const QString& iconPath, double lines, bool vertical);
  void connectToToolbar(QObject* manager) override;
  void select() override;
  double value() const { return value_; }
  bool isVertical() const { return vertical_; }
 signals:
  void doSmoothScroll(qreal lines);

 private:
  bool vertical_;
  double value_;
};

// Starts a program or opens an address: launchExe(bool, QString) to the manager's signal of
// that name.
class RavixOpenUrlWidget : public RavixActionWidget {
  Q_OBJECT
 public:
  RavixOpenUrlWidget(const QString& url, bool is64, const QString& iconPath, QWidget* parent);
  void connectToToolbar(QObject* manager) override;
  void select() override;
  QString url() const { return url_; }
  bool is64() const { return is64_; }
 signals:
  void launchExe(bool is64, QString url);

 private:
  QString url_;
  bool is64_;
};

// Moves and sizes the active window to a screen region: doResizeForegroundWindow(Qt::Alignment)
// to the manager's signal of that name.
class RavixResizeActionWidget : public RavixActionWidget {
  Q_OBJECT
 public:
  RavixResizeActionWidget(const QString& iconPath, QWidget* parent, Qt::Alignment alignment,
                          const QString& alignmentName);
  void connectToToolbar(QObject* manager) override;
  void select() override;
  Qt::Alignment alignment() const { return alignment_; }
 signals:
  void doResizeForegroundWindow(Qt::Alignment alignment);

 private:
  Qt::Alignment alignment_;
};

// A placeholder that explains itself: message(QString) to the manager's message(QString).
class RavixDummyWidget : public RavixActionWidget {
  Q_OBJECT
 public:
  RavixDummyWidget(const QString& name, const QString& iconPath, QWidget* parent);
  void connectToToolbar(QObject* manager) override;
  void select() override;
  void setMessage(const QString& message) { message_ = message; }
  QString getMessage() const { return message_; }
 signals:
  void message(QString text);

 private:
  QString message_;
};

}  // namespace ravix
