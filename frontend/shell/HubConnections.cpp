// The Hub's wiring, made once after everything it connects exists, and the state machine that
// slides the settings window between its four tabs.
//
// init_connections lists every connection of the front end's parts in one order. A connection
// whose other end is built with a later part stands as a "Seam:" line with the exact signals and
// slots it joins; the part that builds that end adds its connection at that line.
#include <QApplication>
#include <QDebug>
#include <QEasingCurve>
#include <QGraphicsView>
#include <QPropertyAnimation>
#include <QSignalTransition>
#include <QState>
#include <QStateMachine>

#include "Hub.h"
#include "RavixMessageWidget.h"
#include "ScrollWidget.h"
#include "TipWidget.h"
#include "VisualIndicator.h"
#include "ZoomWidget.h"
#include "ZuntCal.h"

namespace ravix {
namespace {

int index(SettingsTab tab) { return static_cast<int>(tab); }

QPoint centreOf(const QRect& geometry) {
  return QPoint((geometry.left() + geometry.right()) / 2, (geometry.top() + geometry.bottom()) / 2);
}

}  // namespace

void Hub::init_connections() {
  startupDebug(tr("Connections"));
  connectCalibrationScreen();
  ToolbarManager* toolbars = toolbars_.get();
  // The hook thread says togglePlayPause() only for a gaze into the resume rectangle of a paused
  // tracker, and says it on every event while the gaze stays there: it can only mean resume, and
  // only its first saying may act, so it goes to resumeEyeTracking() (a toggle would pause again).
  connect(hooks_.get(), &HakmarThread::togglePlayPause, this, &Hub::resumeEyeTracking);
  connect(this, &Hub::passOnHookUnMapped, toolbars, &ToolbarManager::handleHook,
          Qt::DirectConnection);
  connect(this, &Hub::passOnHookUnMapped, tipsPanel_.get(), &TipWidget::passOnHook);
  connect(this, &Hub::passOnHookUnMapped, overviewPanel_.get(), &TipWidget::passOnHook);
  connect(this, &Hub::processChanged, toolbars, &ToolbarManager::processChanged);
  connect(this, &Hub::restoreLeftClickState, toolbars, &ToolbarManager::restoreLeftClickState);
  connect(this, &Hub::storeLeftClickState, toolbars, &ToolbarManager::storeLeftClickState);
  connect(toolbars, &ToolbarManager::performKeyStrokes, this, &Hub::performKeyStrokes);
  connect(toolbars, &ToolbarManager::doZuntCalLaunch, this, &Hub::doZuntCal);
  connect(toolbars, &ToolbarManager::xmlChanged, this, &Hub::handleXmlChange);
  connect(toolbars, &ToolbarManager::doSingleCal, this, &Hub::doSingleCal);
  connect(toolbars, &ToolbarManager::doRestart, this, &Hub::doRestart);
  connect(toolbars, &ToolbarManager::redrawDesktopWindow, this, &Hub::redrawDesktopWindow);
  connect(hooks_.get(), &HakmarThread::HakmarEvent, this, &Hub::handleHook, Qt::QueuedConnection);
  connect(toolbars, &ToolbarManager::enqueueAction, this,
          qOverload<int, Hakmar_Action, bool>(&Hub::handleEnqueueAction));
  connect(toolbars, &ToolbarManager::setPrimaryAction, this, &Hub::handleSetPrimaryAction);
  connect(toolbars, &ToolbarManager::setPrimaryActions, this, &Hub::handleSetPrimaryActions);
  connect(toolbars, &ToolbarManager::restorePrimaryAction, this,
          &Hub::handleRestorePrimaryAction);
  connect(toolbars, &ToolbarManager::showHub, this, &Hub::showHub);
  connect(toolbars, &ToolbarManager::message, this, &Hub::handleDisplayMessage);
  connect(toolbars, qOverload<bool>(&ToolbarManager::doSetVKey), this,
          qOverload<bool>(&Hub::doSetVKey));
  connect(toolbars, &ToolbarManager::doCtrlAltTab, this, &Hub::doCtrlAltTab);
  connect(toolbars, &ToolbarManager::doShowDesktop, this, &Hub::doShowDesktop);
  connect(toolbars, &ToolbarManager::doOSExplore, this, &Hub::doOSExplore);
  connect(toolbars, &ToolbarManager::doCopy, this, &Hub::doCopy);
  connect(toolbars, &ToolbarManager::doScroll, this, &Hub::doScroll);
  connect(toolbars, &ToolbarManager::doHScroll, this, &Hub::doHScroll);
  connect(toolbars, &ToolbarManager::doSmoothScroll, this, &Hub::doSmoothScroll);
  connect(toolbars, &ToolbarManager::doSmoothHScroll, this, &Hub::doSmoothHScroll);
  connect(toolbars, &ToolbarManager::doSetScrollingTarget, this, &Hub::doSetScrollingTarget);
  connect(toolbars, &ToolbarManager::doPaste, this, &Hub::doPaste);
  connect(toolbars, &ToolbarManager::doCtrl, this, &Hub::doCtrl);
  connect(toolbars, &ToolbarManager::doShift, this, &Hub::doShift);
  connect(this, &Hub::finishedKeyboardMacro, toolbars, &ToolbarManager::finishedKeyboardMacro);
  connect(toolbars, &ToolbarManager::doLiveViewShow, this, &Hub::doLiveViewShow);
  connect(toolbars, &ToolbarManager::doTogglePausePlay, this, &Hub::doTogglePausePlay);
  connect(toolbars, &ToolbarManager::doMaximizeForegroundWindow, this,
          &Hub::doMaximizeForegroundWindow);
  connect(toolbars, &ToolbarManager::doMinimizeForegroundWindow, this,
          &Hub::doMinimizeForegroundWindow);
  connect(toolbars, &ToolbarManager::doExitForegroundWindow, this, &Hub::doExitForegroundWindow);
  connect(toolbars, &ToolbarManager::doResizeForegroundWindow, this,
          &Hub::doResizeForegroundWindow);
  connect(toolbars, &ToolbarManager::doMoveToolbar, this, &Hub::doMoveToolbar);
  connect(toolbars, &ToolbarManager::doStraightDragClick, this, &Hub::doStraightDragClick);
  connect(toolbars, &ToolbarManager::doZoomClick, this, &Hub::triggerZoomClick);
  connect(toolbars, &ToolbarManager::lockZoomClick, this, &Hub::lockZoomClick);
  connect(toolbars, &ToolbarManager::addToIgnoreZoomList, zoomWidget_.get(),
          &ZoomWidget::addToIgnoreZoomList);
  connect(toolbars, &ToolbarManager::removeFromIgnoreZoomList, zoomWidget_.get(),
          &ZoomWidget::removeFromIgnoreZoomList);
  connect(toolbars, &ToolbarManager::allowClicksOnProcess, hooks_.get(),
          &HakmarThread::setClicksOnThisProcess);
  connect(toolbars, &ToolbarManager::doHideCursor, this, &Hub::doHideCursor);
  connect(toolbars, &ToolbarManager::doSwitchTo, this, &Hub::doSwitchTo);
  connect(toolbars, qOverload<bool, VKeyCode>(&ToolbarManager::doSetVKey), this,
          qOverload<bool, VKeyCode>(&Hub::doSetVKey));
  connect(toolbars, &ToolbarManager::doToggleOSK, this, &Hub::doToggleOSK);
  connect(overviewPanel_.get(), &TipWidget::showHub, this, &Hub::showHub);
  connectOverviewShortcuts();
  connect(this, &Hub::doReadSettings, toolbars, &ToolbarManager::readSettings);
  connect(this, &Hub::doReadSettings, visualIndicator_.get(), &VisualIndicator::readSettings);
  connect(this, &Hub::doReadSettings, scrollWidget_.get(), &ScrollWidget::readSettings);
  connect(this, &Hub::doReadSettings, zuntCal_.get(), &ZuntCal::readSettings);
  connect(this, &Hub::doReadSettings, tipsPanel_.get(), &TipWidget::readSettings);
  connect(this, &Hub::doReadSettings, overviewPanel_.get(), &TipWidget::readSettings);
  connect(overviewPanel_.get(), &TipWidget::showTipWidget, tipsPanel_.get(), &QWidget::show);
  // The banner hears every hook event from the hook thread, as the live view does: it must tell
  // a completed click on it from one that has only begun, which the action alone
  // (sendActionHook) does not say.
  connect(hooks_.get(), &HakmarThread::HakmarEvent, messageBanner_.get(),
          &RavixMessageWidget::handleHook, Qt::QueuedConnection);
  connect(this, &Hub::passOnHookToZoomWidget, zoomWidget_.get(), &ZoomWidget::handleHook);
  connect(zoomWidget_.get(), &ZoomWidget::triggerFinishZoom, this, &Hub::finishZoomClick);
  connect(zoomWidget_.get(), &ZoomWidget::triggerEscapeZoom, this, &Hub::escapeZoomClick);
  connect(zoomWidget_.get(), &ZoomWidget::finishedHideAnimation, this, &Hub::finishStraightLineDrag,
          Qt::UniqueConnection);
  connectAboutBox();
  connect(&zoomUpdateTimer_, &QTimer::timeout, this, &Hub::doUpdateZoom);
  connect(this, &Hub::startZoomWidgetUpdating, &zoomUpdateTimer_, qOverload<>(&QTimer::start));
  connect(this, &Hub::endZoomWidgetUpdate, &zoomUpdateTimer_, &QTimer::stop);
  connect(this, &Hub::endZoomWidgetUpdate, toolbars, &ToolbarManager::endZoom);
  connectScrollWidget();
  connect(toolbars, &ToolbarManager::startScrolling, this, &Hub::startScrolling);
  connect(toolbars, &ToolbarManager::hotSpotHover, this, &Hub::handleHotSpotHover);
  connect(qApp, &QCoreApplication::aboutToQuit, this, &Hub::on_aboutToClose);
  connect(toolbars, &ToolbarManager::launchExe, this, &Hub::launchExe);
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
  if (settingsView_) settingsView_->centerOn(pos);
}

}  // namespace ravix
