// The Hub's reaction to the hook library's events (handleHook): straight-line drags, zoom clicks,
// the scrolling target and the zoom lock, then the forwarding to the views and the dwell and
// click indicator (HubIndicator.cpp).
#include <QCursor>
#include <QDebug>

#include "Hub.h"
#include "HubCap.h"
#include "HubMainTab.h"
#include "RavixHideHubWidget.h"
#include "RavixShowMenuWidget.h"
#include "ScreenRect.h"
#include "ScrollWidget.h"
#include "SettingsWidget.h"
#include "Toolbar.h"
#include "VocabularyNames.h"
#include "ZoomWidget.h"

namespace ravix {
namespace {

// The settings window's close button and the menu button beside it take the window's gesture:
// the button it came to rest on is armed there, as by a gesture begun on it, and a completion
// acts only on that one.
void passToWindowButtons(const Hub& hub, QPoint pos, qreal progress, Hakmar_Event eventType,
                         VKeyCode keyCode, const GestureOrigin::Passed& gesture,
                         Hakmar_Source source) {
  for (RavixWidget* button : {static_cast<RavixWidget*>(hub.hideHubButton()),
                              static_cast<RavixWidget*>(hub.showMenuButton())}) {
    if (button == nullptr) continue;
    if (gesture.restsOn != HAKMAR_NO_ACTION) {
      button->handleHook(pos, kProgressGestureStart, eventType, keyCode, gesture.restsOn, source);
    }
    button->handleHook(pos, progress, eventType, keyCode, gesture.action, source);
  }
}

bool onThisProcess(Hakmar_Flags flags) { return (flags & HAKMAR_FLAG_ON_THIS_PROCESS) != 0; }

// Whether `pos` lies on a shown zoom-click button of the toolbars.
bool onZoomClickButton(const ToolbarManager* toolbars, QPoint pos) {
  return toolbars && Toolbar::pointOnWidgets(pos, *toolbars->getZoomWidgets());
}

// Whether `pos` lies on a toolbar that is out.
bool onShownToolbar(const ToolbarManager* toolbars, QPoint pos) {
  if (!toolbars) return false;
  for (const Toolbar* toolbar : toolbars->getToolbars()) {
    if (toolbar->isVisible() && screenRectOf(*toolbar).contains(pos)) return true;
  }
  return false;
}

}  // namespace

void Hub::handleHook(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                     Hakmar_Action action, Hakmar_Source source, Hakmar_Flags flags) {
  if (closing_) return;
  emit sendActionHook(action);
  bool indicatorSuppressed = false;
  if (progress != kHakmarProgressNone &&
      !handleHookAction(pos, action, source, flags, indicatorSuppressed)) {
    return;
  }
  if (!forwardHook(pos, progress, eventType, keyCode, action, source, flags)) return;
  if (dwellClickEnabled_ && dwellAnimation_) {
    showDwellIndicator(pos, progress, eventType, action, flags);
  } else if (action != HAKMAR_NO_ACTION && progress != kHakmarProgressNone) {
    showClickIndicator(pos, eventType, action, source, flags, indicatorSuppressed);
  }
  // The cursor stays on a toolbar the gaze is on (Hub::forwardHook).
  if (action != HAKMAR_NO_ACTION && scrollWidget_ && scrollWidget_->isVisible() &&
      !scrollWidget_->isScrollingPaused() && source != HAKMAR_SOURCE_KEYBOARD &&
      source != HAKMAR_SOURCE_MOUSE && action != DO_SLD_A && action != DO_SLD_B &&
      action != DO_CUSTOM_ACTION_2) {
    moveCursorToParkingPosition();
  }
  if (source == HAKMAR_SOURCE_MOUSE && action != HAKMAR_NO_ACTION &&
      progress != kHakmarProgressNone) {
    savedCursorPoint_ = pos;
  }
}

bool Hub::handleHookAction(QPoint& pos, Hakmar_Action action, Hakmar_Source source,
                           Hakmar_Flags flags, bool& indicatorSuppressed) {
  lastEventSource_ = source;
  if (zoomLock_ && action != HAKMAR_NO_ACTION && action != DO_CUSTOM_ACTION_2) {
    actionTypeName(hooks_->peekNextAction(kHakmarPrimaryQueue));
    hooks_->pushFrontAction(kHakmarPrimaryQueue, DO_CUSTOM_ACTION_2);
  }
  switch (action) {
    case DO_SLD_A:
      beginStraightLineDrag(pos, flags, indicatorSuppressed);
      break;
    case DO_SLD_B:
      endStraightLineDrag(pos, flags, indicatorSuppressed);
      break;
    case DO_LEFT_DOWN:
      if (zoomActive_) {
        const QPoint cursor = QCursor::pos();
        qDebug() << "  LftDwn" << cursor << "true" << pos;
        pos = cursor;
      }
      break;
    case DO_CUSTOM_ACTION_2: {
      const bool trayMenuWasVisible = trayMenu_ && trayMenu_->isVisible();
      if (source != HAKMAR_SOURCE_SYNTHETIC && attemptZoom(pos, flags)) {
        stopScrolling();
        if (trayMenuWasVisible && !trayMenu_->isVisible()) trayMenu_->popup(trayMenu_->pos());
        return false;
      }
      break;
    }
    case DO_CUSTOM_ACTION_3:
      setScrollingTarget(pos, flags);
      break;
    default:
      break;
  }
  return true;
}

void Hub::beginStraightLineDrag(QPoint pos, Hakmar_Flags flags, bool& indicatorSuppressed) {
  if (onThisProcess(flags)) {
    qWarning() << "  Attempt to start StraightLineDrag on Toolbar";
    indicatorSuppressed = true;
    // A drag started on a zoom-click button keeps queue 1.
    if (!onZoomClickButton(toolbars_.get(), pos)) hooks_->flushQueue();
    return;
  }
  sldStart_ = zoomActive_ ? QCursor::pos() : pos;
  if (scrollWidget_ && scrollWidget_->isVisible()) qDebug() << "Starting a SLD while scrolling";
}

void Hub::endStraightLineDrag(QPoint pos, Hakmar_Flags flags, bool& indicatorSuppressed) {
  if (onThisProcess(flags)) {
    indicatorSuppressed = true;
    // A drag ended on a zoom-click button, or inside the open magnifier, keeps queue 1.
    const bool inMagnifier = zoomActive_ && zoomWidget_ && zoomWidget_->isVisible();
    if (!inMagnifier && !onZoomClickButton(toolbars_.get(), pos)) hooks_->flushQueue();
    return;
  }
  if (zoomActive_) {
    // The drag runs once the magnifier has closed (finishStraightLineDrag). Further ends that
    // arrive meanwhile only move the end point: the drag still runs once.
    qDebug() << "  Zoom Widget Active, delaying end of SLD";
    sldEnd_ = QCursor::pos();
    dragHeldForZoom_ = true;
    return;
  }
  sldEnd_ = pos;
  hooks_->doStraightDrag(sldStart_, sldEnd_);
  if (scrollWidget_ && scrollWidget_->isVisible()) qDebug() << "Ending a SLD while scrolling";
}

void Hub::finishStraightLineDrag() {
  qDebug() << "void __thiscall Hub::finishStraightLineDrag(void)";
  if (!dragHeldForZoom_ || closing_) return;
  dragHeldForZoom_ = false;
  hooks_->doStraightDrag(sldStart_, sldEnd_);
}

void Hub::setScrollingTarget(QPoint pos, Hakmar_Flags flags) {
  qDebug() << "received DO_SET_SCROLLING_TARGET"
           << "on process" << onThisProcess(flags);
  if (onThisProcess(flags)) return;
  scrollTargetPoint_ = pos;
  // The window chosen is the one scrolled, and its arrows are drawn, until the person chooses
  // another: a window that comes to the front meanwhile does not take the scrolling.
  chosenScrollWindow_ = personWindowAt(pos);
  if (!scrollWidget_) return;
  scrollWidget_->setParkingSpace(pos.x(), pos.y());
  if (scrollTargetPending_) scrollWidget_->show();
  scrollTargetPending_ = false;
  scrollWidget_->setHWND(scrollWindow());
}

GazeTarget Hub::settingsWindowTargetAt(QPoint pos) const {
  if (!settingsView_ || !isVisible() || !screenRectOf(*this).contains(pos)) return nullptr;
  for (const HubMainTab* tab : settingsTabs_) {
    if (const SettingsWidget* editor = tab ? tab->editorAt(pos) : nullptr) return editor;
  }
  for (const HubCap* cap : tabCaps_) {
    if (cap && cap->isVisible() && screenRectOf(*cap).contains(pos)) return cap;
  }
  // The close button and the menu button beside it, each a target of its own.
  for (const QWidget* button : {static_cast<const QWidget*>(hideHubButton_),
                                static_cast<const QWidget*>(showMenuButton_)}) {
    if (button && button->isVisible() && screenRectOf(*button).contains(pos)) return button;
  }
  return this;  // the window's space between them
}

bool Hub::forwardHook(QPoint& pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                      Hakmar_Action action, Hakmar_Source source, Hakmar_Flags flags) {
  if (zoomActive_) {
    emit passOnHookToZoomWidget(pos, progress, eventType, keyCode, action, source, flags);
    // The gaze inside the magnified picture stands for the point under the cursor.
    if (zoomWidget_ && zoomWidget_->isCursorInside()) pos = QCursor::pos();
  }
  if (scrollWidget_ && scrollWidget_->isVisible()) {
    if (source == HAKMAR_SOURCE_EYE && onShownToolbar(toolbars_.get(), pos)) {
      // The gaze on a toolbar brought out while scrolling: its buttons act only under the
      // pointer, so the cursor follows the gaze there, and the overlay holds still meanwhile, so
      // no wheel turns the front end's window.
      scrollWidget_->pauseScrolling();
      if (QCursor::pos() != pos) hooks_->doMouseMove(pos);
    } else {
      if (source == HAKMAR_SOURCE_EYE) scrollWidget_->resumeScrolling();
      emit passOnHookToScrollWidget(pos, progress, eventType, keyCode, action, source, flags);
    }
  }
  // An event inside a shown tray menu belongs to the menu: a completed gesture triggers the entry
  // under it, and nothing else sees the event. A menu that came up by itself under the resting
  // gaze takes a dwell or blink there only as a look, until the gaze has moved on; a key or
  // switch the person presses acts at once.
  const bool gazeGesture = source == HAKMAR_SOURCE_EYE;
  const Hakmar_Action menuAction =
      gazeGesture && !menuClickHold_.letsClickThrough(pos) ? HAKMAR_NO_ACTION : action;
  if (handleTrayMenuHook(pos, progress, menuAction)) return false;
  if (handleProfilesMenuHook(pos, progress, menuAction)) return false;
  // Inside the shown settings window: the tabs take the point on the screen (each maps it into
  // its own coordinates for its editors), the caps take it in the window's coordinates. A dwell
  // or blink acts on an editor, a cap or one of the window's buttons only when it rests on that
  // one: one that rested elsewhere (on the person's program, the window not yet shown, another
  // editor, the button beside) only looks.
  const bool onSettingsWindow = settingsView_ && isVisible() && screenRectOf(*this).contains(pos);
  const GestureOrigin::Passed windowGesture =
      source == HAKMAR_SOURCE_EYE
          ? settingsWindowGesture_.pass(progress, action, settingsWindowTargetAt(pos))
          : GestureOrigin::Passed{action};
  const Hakmar_Action windowAction = windowGesture.action;
  // The calibration screen, while shown, has the gaze to itself: no toolbar or hot spot opens
  // over it.
  if (!calibrationScreenShown()) {
    emit passOnHookUnMapped(pos, progress, eventType, keyCode, action, source, flags);
    passToWindowButtons(*this, pos, progress, eventType, keyCode, windowGesture, source);
  }
  if (onSettingsWindow && testAttribute(Qt::WA_UnderMouse)) {
    emit passOnHook(pos, progress, eventType, keyCode, windowAction, source);
    emit passOnHookFromHub(mapFromGlobal(pos), progress, eventType, keyCode, windowAction, source);
  }
  forwardHookToAboutBox(pos, progress, eventType, keyCode, action, source);
  return true;
}

}  // namespace ravix
