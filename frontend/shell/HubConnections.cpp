// The Hub's wiring, made once after everything it connects exists, and the state machine that
// slides the settings window between its four tabs.
//
// init_connections lists every connection of the front end's parts in one order. A connection
// whose other end is built with a later part stands as a "Seam:" line with the exact signals and
// slots it joins; the part that builds that end adds its connection at that line.
#include <QApplication>
#include <QDebug>
#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QSignalTransition>
#include <QState>
#include <QStateMachine>

#include "Hub.h"

namespace ravix {
namespace {

int index(SettingsTab tab) { return static_cast<int>(tab); }

QPoint centreOf(const QRect& geometry) {
  return QPoint((geometry.left() + geometry.right()) / 2, (geometry.top() + geometry.bottom()) / 2);
}

}  // namespace

void Hub::init_connections() {
  startupDebug(tr("Connections"));
  // Seam: calibration screen (ZuntCal): displayMessage(QString) -> handleDisplayMessage(QString);
  //   doSetVKey(bool) -> doSetVKey(bool); pauseEyeClicks() -> hook thread
  //   pauseEyeTrackingClicking(); resumeEyeClicks() -> resumeEyeTrackingClicking();
  //   pauseEyeMoves() -> pauseEyeTrackingMovement(); resumeEyeMoves() ->
  //   resumeEyeTrackingMovement(); aboutToClose() -> handleEndOfCalibration(); launchLiveView()
  //   -> doLiveViewShow(); hook thread HakmarEvent(QPoint,qreal,Hakmar_Event,VKeyCode,
  //   Hakmar_Action,Hakmar_Source,Hakmar_Flags) -> ZuntCal::handleHook(QPoint,qreal,
  //   Hakmar_Event,VKeyCode,Hakmar_Action,Hakmar_Source), queued.
  // Seam: hook thread togglePlayPause() -> doTogglePausePlay(); togglePlayPause() -> toolbar
  //   manager doPausePlayIconUpdate() (signal).
  // Seam: passOnHookUnMapped(7 arguments) -> ToolbarManager::handleHook(7 arguments, signal),
  //   Qt::DirectConnection; -> tips panel passOnHook (signal); -> overview panel passOnHook
  //   (signal).
  // Seam: processChanged(QString,bool), restoreLeftClickState(), storeLeftClickState() ->
  //   the toolbar manager's signals of the same names.
  // Seam: toolbar manager performKeyStrokes(QString) -> performKeyStrokes(QString);
  //   doZuntCalLaunch() -> doZuntCal(); xmlChanged() -> handleXmlChange(); doSingleCal() ->
  //   doSingleCal(); doRestart() -> doRestart(); redrawDesktopWindow() -> redrawDesktopWindow().
  connect(hooks_.get(), &HakmarThread::HakmarEvent, this, &Hub::handleHook, Qt::QueuedConnection);
  // Seam: toolbar manager -> Hub, by pointer, in this order:
  //   enqueueAction(int,Hakmar_Action,bool) -> handleEnqueueAction(int,Hakmar_Action,bool);
  //   setPrimaryAction(Hakmar_Action) -> handleSetPrimaryAction(Hakmar_Action);
  //   setPrimaryActions(Hakmar_Action,Hakmar_Action) ->
  //     handleSetPrimaryActions(Hakmar_Action,Hakmar_Action);
  //   restorePrimaryAction() -> handleRestorePrimaryAction(); showHub() -> showHub();
  //   message(QString) -> handleDisplayMessage(QString); doSetVKey(bool) -> doSetVKey(bool);
  //   doCtrlAltTab(), doShowDesktop(), doOSExplore(), doCopy(), doScroll(bool),
  //   doHScroll(bool), doSmoothScroll(qreal), doSmoothHScroll(qreal), doSetScrollingTarget(),
  //   doPaste(), doCtrl(bool), doShift(bool) -> the Hub slots of the same names.
  // Seam: finishedKeyboardMacro() -> toolbar manager finishedKeyboardMacro() (signal).
  // Seam: toolbar manager doLiveViewShow(), doTogglePausePlay(), doMaximizeForegroundWindow(),
  //   doMinimizeForegroundWindow(), doExitForegroundWindow(),
  //   doResizeForegroundWindow(Qt::Alignment), doMoveToolbar(), doStraightDragClick() -> the
  //   Hub slots of the same names; doZoomClick() -> triggerZoomClick(); lockZoomClick(bool) ->
  //   lockZoomClick(bool); addToIgnoreZoomList(RavixWidget*) and
  //   removeFromIgnoreZoomList(RavixWidget*) -> the magnifier's slots of the same names;
  //   allowClicksOnProcess(bool) -> hook thread setClicksOnThisProcess(bool);
  //   doHideCursor(bool) -> doHideCursor(bool); doSwitchTo(Hakmar_Event) ->
  //   doSwitchTo(Hakmar_Event); doSetVKey(bool,VKeyCode) -> doSetVKey(bool,VKeyCode);
  //   doToggleOSK() -> doToggleOSK().
  // Seam: overview panel showHub() -> showHub(); launchZuntCal() -> doZuntCal();
  //   launchSingleCal() -> doSingleCal(); doLiveViewShow() -> doLiveViewShow().
  // Seam: doReadSettings() -> readSettings() of the toolbar manager, the dwell indicator, the
  //   scroll overlay, the calibration screen, the tips panel and the overview panel, in this
  //   order.
  // Seam: overview panel showTipWidget() -> tips panel show().
  // Seam: sendActionHook(Hakmar_Action) -> message banner handleHook(Hakmar_Action).
  // Seam: passOnHookToZoomWidget(7 arguments) -> ZoomWidget::handleHook(7 arguments);
  //   magnifier triggerFinishZoom() -> finishZoomClick(); triggerEscapeZoom() ->
  //   escapeZoomClick(); and, made once (Qt::UniqueConnection), finishedHideAnimation() ->
  //   finishStraightLineDrag().
  // Seam: passOnHookToAboutWidget(6 arguments) -> About::handleHook(6 arguments); About
  //   showHiddenSettings(bool) -> doShowHiddenSettings(bool).
  // Seam: zoom update timer timeout() -> doUpdateZoom().
  connect(this, &Hub::startZoomWidgetUpdating, &zoomUpdateTimer_, qOverload<>(&QTimer::start));
  connect(this, &Hub::endZoomWidgetUpdate, &zoomUpdateTimer_, &QTimer::stop);
  // Seam: endZoomWidgetUpdate() -> toolbar manager endZoom() (signal).
  // Seam: passOnHookToScrollWidget(7 arguments) -> ScrollWidget::handleHook(7 arguments);
  //   scroll overlay doKeyStroke(QString) -> performKeyStrokes(QString); doMouseScroll(qreal),
  //   doMouseHScroll(qreal), doMouseMove(QPoint), doAction(Hakmar_Action,QPoint),
  //   doAction(Hakmar_Action), pauseKeyboardClicks(), resumeKeyboardClicks() -> the hook
  //   thread's slots of the same names; pauseEyeMoves() -> pauseEyeTrackingMovement();
  //   resumeEyeMoves() -> resumeEyeTrackingMovement(); isScrolling(bool), isHScrolling(bool)
  //   -> the toolbar manager's signals of the same names.
  // Seam: toolbar manager startScrolling() -> startScrolling(); hotSpotHover(HotSpot*) ->
  //   handleHotSpotHover(HotSpot*).
  connect(qApp, &QCoreApplication::aboutToQuit, this, &Hub::on_aboutToClose);
  // Seam: toolbar manager launchExe(bool,QString) -> launchExe(bool,QString).
}

void Hub::init_sceneAnimations() {
  settingsTabMachine_ = new QStateMachine(this);
  for (int i = 0; i < kSettingsTabCount; ++i) {
    tabStates_[i] = new QState(settingsTabMachine_);
    tabStates_[i]->assignProperty(this, "scenePos", centreOf(tabGeometry_[i]));
  }
  auto* slide = new QPropertyAnimation(this, "scenePos", settingsTabMachine_);
  slide->setDuration(kSettingsTabSlideMs);
  slide->setEasingCurve(QEasingCurve::InOutQuint);

  using Switch = void (Hub::*)();
  const struct {
    SettingsTab tab;
    Switch signal;
  } tabs[] = {{SettingsTab::Toolbar, &Hub::switchToToolbarTab},
              {SettingsTab::Mouse, &Hub::switchToMouseTab},
              {SettingsTab::Calibration, &Hub::switchToCalibrationTab},
              {SettingsTab::EyeTracker, &Hub::switchToEyeTrackerTab}};
  // From every tab to every other, on the other tab's signal; the current tab's own signal
  // leaves the window where it is.
  for (const auto& from : tabs) {
    for (const auto& to : tabs) {
      if (from.tab == to.tab) continue;
      QSignalTransition* transition =
          tabStates_[index(from.tab)]->addTransition(this, to.signal, tabStates_[index(to.tab)]);
      transition->addAnimation(slide);
    }
  }
  settingsTabMachine_->setInitialState(tabStates_[index(SettingsTab::Mouse)]);
}

void Hub::placeSettingsTab(SettingsTab tab, QRect geometry) {
  tabGeometry_[index(tab)] = geometry;
  if (tabStates_[index(tab)]) {
    tabStates_[index(tab)]->assignProperty(this, "scenePos", centreOf(geometry));
  }
}

void Hub::startSettingsTabs() {
  if (settingsTabMachine_ && !settingsTabMachine_->isRunning()) settingsTabMachine_->start();
}

void Hub::setScenePos(QPoint pos) {
  scenePos_ = pos;
  // Seam: the settings window's graphics view centres on scenePos_.
}

}  // namespace ravix
