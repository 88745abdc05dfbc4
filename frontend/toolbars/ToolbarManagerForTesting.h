// A stand-in for the toolbar manager in tests: it has the signals the buttons connect to and
// writes down, in order, every request the buttons send through it.
#pragma once

#include <QApplication>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>

#include "EventLoopWaits.h"
#include "RavixWidget.h"
#include "TestApplication.h"

namespace ravix {

class ToolbarManagerForTesting : public QObject {
  Q_OBJECT

 public:
  ToolbarManagerForTesting() {
    connect(this, &ToolbarManagerForTesting::enqueueAction, this,
            [this](int queue, Hakmar_Action action, bool flush) {
              requests << QStringLiteral("enqueue %1 %2 %3")
                              .arg(queue)
                              .arg(action)
                              .arg(flush ? "flush" : "keep");
            });
    connect(this, &ToolbarManagerForTesting::setPrimaryAction, this,
            [this](Hakmar_Action action) { requests << QStringLiteral("primary %1").arg(action); });
    connect(this, &ToolbarManagerForTesting::setPrimaryActions, this,
            [this](Hakmar_Action first, Hakmar_Action second) {
              requests << QStringLiteral("primaries %1 %2").arg(first).arg(second);
            });
    connect(this, &ToolbarManagerForTesting::restorePrimaryAction, this,
            [this] { requests << QStringLiteral("restore"); });
    connect(this, &ToolbarManagerForTesting::clearLocks, this, [this](RavixWidget* sender) {
      requests << (sender ? QStringLiteral("clearLocks ") + sender->objectName()
                          : QStringLiteral("clearLocks none"));
    });
    connect(this, &ToolbarManagerForTesting::doStraightDragClick, this,
            [this] { requests << QStringLiteral("straightDrag"); });
    connect(this, &ToolbarManagerForTesting::doZoomClick, this,
            [this] { requests << QStringLiteral("zoom"); });
    connect(this, &ToolbarManagerForTesting::lockZoomClick, this, [this](bool locked) {
      requests << QStringLiteral("lockZoom %1").arg(locked ? "on" : "off");
    });
    connect(this, &ToolbarManagerForTesting::doUpdateIcon, this,
            [this] { requests << QStringLiteral("updateIcon"); });
    connect(this, &ToolbarManagerForTesting::doSetScrollingTarget, this,
            [this] { requests << QStringLiteral("scrollingTarget"); });
    connect(this, &ToolbarManagerForTesting::addToIgnoreZoomList, this,
            [this](RavixWidget*) { requests << QStringLiteral("ignoreInZoom"); });
    connect(this, &ToolbarManagerForTesting::removeFromIgnoreZoomList, this,
            [this](RavixWidget*) { requests << QStringLiteral("stopIgnoringInZoom"); });
  }

  QStringList requests;

 public slots:
  void setLock(bool lock) { requests << QStringLiteral("setLock %1").arg(lock ? "on" : "off"); }

 signals:
  void passOnHook(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                  Hakmar_Action action, Hakmar_Source source);
  void doReadSettings();
  void startDelayHideTimer();
  void clearToggleMarks(ravix::RavixWidget* sender);
  void clearLocks(ravix::RavixWidget* sender);
  void enqueueAction(int queueIndex, Hakmar_Action action, bool flush);
  void setPrimaryAction(Hakmar_Action action);
  void setPrimaryActions(Hakmar_Action first, Hakmar_Action second);
  void restorePrimaryAction();
  void gotClickEvent();
  void addToIgnoreZoomList(ravix::RavixWidget* button);
  void removeFromIgnoreZoomList(ravix::RavixWidget* button);
  void restoreLeftClickState();
  void storeLeftClickState();
  void doStraightDragClick();
  void doZoomClick();
  void lockZoomClick(bool locked);
  void doUpdateIcon();
  void endZoom();
  void doSetScrollingTarget();
  // The one-shot, toggle and key-stroke buttons' requests.
  void doToggleOSK();
  void doTogglePausePlay();
  void doPausePlayIconUpdate();
  void doLiveViewShow();
  void doZuntCalLaunch();
  void doSingleCal();
  void doMinimizeForegroundWindow();
  void doMaximizeForegroundWindow();
  void doExitForegroundWindow();
  void doMoveToolbar();
  void doSetVKey(bool enabled);
  void doSetVKey(bool enabled, VKeyCode vkc);
  void showHub();
  void doCtrlAltTab();
  void doShowDesktop();
  void doOSExplore();
  void doCopy();
  void doPaste();
  void clearCopy();
  void doSwitchTo(Hakmar_Event event);
  void doSmoothScroll(qreal lines);
  void doSmoothHScroll(qreal lines);
  void launchExe(bool is64, QString url);
  void doResizeForegroundWindow(Qt::Alignment alignment);
  void message(QString text);
  void performKeyStrokes(QString keys);
  void doCtrl(bool on);
  void doShift(bool on);
  void doHideCursor(bool on);
  void finishedKeyboardMacro();
};

// Settings a test chooses, for ButtonSettingsSource.
class FixedButtonSettings : public ButtonSettingsSource {
 public:
  explicit FixedButtonSettings(ButtonSettings settings) : settings_(settings) {}
  ButtonSettings read() const override { return settings_; }

 private:
  ButtonSettings settings_;
};

// Runs the event loop until no button of `buttons` has a mark younger than 250 ms (a clear then
// takes it): true, or false after 5 s; the caller says what it waited for.
inline bool waitForMarksToAge(std::initializer_list<const RavixWidget*> buttons) {
  return processEventsUntil(
      [&] {
        return std::none_of(buttons.begin(), buttons.end(),
                            [](const RavixWidget* button) { return button->isMarkYoung(); });
      },
      5000);
}

// The one application of the test program, made on first use and never destroyed: popups that
// Qt made for help events may still exist when the program's statics are destroyed.
inline void ensureTestApplication() { testApplication(); }

}  // namespace ravix
