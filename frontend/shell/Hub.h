// The front end's controller and settings window. The program builds exactly one Hub per pass of
// its restart loop (after the tracker check), keeps it in theHub, and deletes it after the event
// loop; everything else of the front end is created by the Hub or by what it creates.
//
// The constructor builds in a fixed order: window set-up, the profile check, the desktop
// geometry, the gaze-filter modes, the foreground-check timers, the device (through the hook
// thread), the device check, the splash, the tip pages, the settings, and the Hub's remaining
// timers. It ends early with exitRequested() set when there is neither a device nor a running
// tracker, or when no tip pages are found; showToolbar() then returns false and the pass ends.
//
// The parts that are built with the toolbars, the views and the Hub's commands appear here as
// named seams (each marked "Seam:"), the least that lets the Hub start, show and close.
//
// Threads: GUI thread only. The device thread's frame loop runs on its own thread; the Hub calls
// the device thread's methods directly.
#pragma once

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QRect>
#include <QSplashScreen>
#include <QStringList>
#include <QTimer>
#include <memory>

#include "HakmarThread.h"
#include "HotKeyResolver.h"
#include "RestartSplashScreen.h"
#include "Sondrel2Thread.h"
#include "UserNotices.h"

namespace ravix {

class Hub : public QMainWindow {
  Q_OBJECT

 public:
  // A profile file with fewer keys than this is taken as missing: defaults are restored.
  static constexpr int kMinimumProfileKeys = 90;
  // Intervals of the Hub's timers.
  static constexpr int kIndicatorHideMs = 500;
  static constexpr int kZoomUpdateMs = 50;
  static constexpr int kHubTimerMs = 250;

  Hub();
  ~Hub() override;

  // Continues the start once the Hub is built: false when the Hub asked to exit (the pass then
  // ends without an event loop); otherwise shows the front end and returns true.
  bool showToolbar();

  bool exitRequested() const { return exitRequested_; }
  bool restartRequested() const { return restart_; }
  // The Hub has been closed: the pass ends with closeExitCode().
  bool isClosing() const { return closing_; }
  // 12 (restart) when a restart was asked for, else 0.
  int closeExitCode() const;
  bool defaultsRestored() const { return restoreDefaults_; }
  // The hook thread and its device thread (null before the device step).
  HakmarThread* hookThread() const { return hooks_.get(); }
  Sondrel2Thread* deviceThread() const { return hooks_ ? hooks_->deviceThread() : nullptr; }
  bool eyeTrackerStarted() const { return hooks_ && hooks_->eyeTrackerStarted(); }
  // The hot keys of the profile (null before showToolbar).
  HotKeyResolver* hotKeys() const { return hotKeys_; }
  bool isAsleep() const { return asleep_; }

  // The splash windows of the start (null once showToolbar has run).
  QSplashScreen* startupSplash() const { return startupSplash_.get(); }
  RestartSplashScreen* restartSplash() const { return restartSplash_.get(); }

  QStringList tipPages() const { return tipPages_; }
  QStringList overviewPages() const { return overviewPages_; }
  QString docFolder() const { return docFolder_; }

  // The desktop (the ScreenId screen) and virtual-desktop rectangles.
  QRect desktopRect() const { return desktopRect_; }
  QRect virtualDesktopRect() const { return virtualDesktopRect_; }

  // The Hub's timers, for the parts that start and connect them.
  QTimer& calibrationForegroundTimer() { return calibrationForegroundTimer_; }
  QTimer& clickForegroundTimer() { return clickForegroundTimer_; }
  QTimer& indicatorHideTimer() { return indicatorHideTimer_; }
  QTimer& zoomUpdateTimer() { return zoomUpdateTimer_; }
  bool hubTimerRunning() const { return hubTimerId_ != 0; }

  // lower + (value clamped to lower..upper − lower) × (outUpper − outLower) / (upper − lower).
  static double linearMap(double lower, double value, double upper, double outLower,
                          double outUpper);

  // The locale's two-letter name: the profile's `locale` when present, else the system's.
  static QString localeName();

 signals:
  void doReadSettings();
  void startWaitForClickTimer();
  void processChanged(QString name, bool immersive);

 public slots:
  // Sets the restart flag and closes the Hub; the pass ends with exit code 12.
  void doRestart();
  void startupDebug(const QString& text);
  void updateToolbar();
  void checkMovementMethodSetting();
  void doApplyIni();
  void readSettings();
  // Shows the Hub's window.
  void showHub();
  // Power suspend: the hooks stop (the hook thread runs on) and the device stops. Resume: the
  // hooks start again, and the device when it is not running.
  void handlePowerSleep();
  void handlePowerResume();
  // Stops the hook thread and waits for it (the end of the front end).
  void on_aboutToClose();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  bool profileNeedsDefaults() const;
  void initAllDesktopGeo();
  void startHookThread();
  void showSplash();

  QtUserNotices notices_;
  // Loads the hook library and owns the device thread; runs from construction to the close.
  std::unique_ptr<HakmarThread> hooks_;
  HotKeyResolver* hotKeys_ = nullptr;  // child of the Hub

  bool exitRequested_ = false;
  bool closing_ = false;
  bool restart_ = false;
  bool restoreDefaults_ = false;
  bool asleep_ = false;

  QStringList gazeFilterModes_{QStringLiteral("Smart"), QStringLiteral("Classic")};
  QMap<QString, int> gazeFilterCodes_{{QStringLiteral("Smart"), 5}, {QStringLiteral("Classic"), 2}};
  int defaultGazeFilterMode_ = 0;

  QTimer calibrationForegroundTimer_;
  QTimer clickForegroundTimer_;
  QTimer indicatorHideTimer_;
  QTimer zoomUpdateTimer_;
  int hubTimerId_ = 0;

  std::unique_ptr<QSplashScreen> startupSplash_;
  std::unique_ptr<RestartSplashScreen> restartSplash_;

  int screenIndex_ = -1;
  QRect desktopRect_;
  QRect virtualDesktopRect_;
  QString docFolder_;
  QStringList tipPages_;
  QStringList overviewPages_;
};

}  // namespace ravix
