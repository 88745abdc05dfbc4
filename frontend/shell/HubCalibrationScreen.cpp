// The Hub's wiring of the calibration screen: its messages, its space-bar request, its end and
// its call for the live view go to the Hub, its requests to pause and resume the eye input to the
// hook thread, and the hook thread's events reach it; while it is shown, the Hub's hook dispatch
// keeps the toolbars and the dwell ring out of its way.
#include "Hub.h"
#include "ZuntCal.h"

namespace ravix {

void Hub::connectCalibrationScreen() {
  ZuntCal* screen = zuntCal_.get();
  HakmarThread* hooks = hooks_.get();
  connect(screen, &ZuntCal::displayMessage, this, &Hub::handleDisplayMessage);
  connect(screen, &ZuntCal::aboutToClose, this, &Hub::handleEndOfCalibration);
  connect(screen, &ZuntCal::doSetVKey, this, qOverload<bool>(&Hub::doSetVKey));
  // Direct: the screen and the hook thread's object both live on the GUI thread, so a pause
  // and the resume that follows it reach the hook library in the order they were asked.
  connect(screen, &ZuntCal::pauseEyeClicks, hooks, &HakmarThread::pauseEyeTrackingClicking);
  connect(screen, &ZuntCal::resumeEyeClicks, hooks, &HakmarThread::resumeEyeTrackingClicking);
  connect(screen, &ZuntCal::pauseEyeMoves, hooks, &HakmarThread::pauseEyeTrackingMovement);
  connect(screen, &ZuntCal::resumeEyeMoves, hooks, &HakmarThread::resumeEyeTrackingMovement);
  connect(screen, &ZuntCal::launchLiveView, this, &Hub::doLiveViewShow);
  connect(hooks, &HakmarThread::HakmarEvent, screen,
          [screen](QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                   Hakmar_Action action, Hakmar_Source source, Hakmar_Flags) {
            screen->handleHook(pos, progress, eventType, keyCode, action, source);
          },
          Qt::QueuedConnection);
}

bool Hub::calibrationScreenShown() const { return zuntCal_ && zuntCal_->isVisible(); }

}  // namespace ravix
