// The Hub's live camera view: built once the device has started, fed by the hook thread's events,
// and handing its Calibration, Extras, Exit and Settings buttons to the Hub's slots.
#include "Hub.h"
#include "LiveViewWidget.h"

namespace ravix {

void Hub::createLiveView() {
  if (!eyeTrackerStarted() || !deviceThread()) return;
  liveView_ = std::make_unique<LiveViewWidget>(deviceThread(), false);
  connect(hooks_.get(), &HakmarThread::HakmarEvent, liveView_.get(), &LiveViewWidget::handleHook,
          Qt::QueuedConnection);
  connect(liveView_.get(), &LiveViewWidget::on_calibrationButton, this, &Hub::doZuntCal);
  connect(liveView_.get(), &LiveViewWidget::on_calibrationExtrasButton, this,
          &Hub::doShowCalibrationExtras);
  connect(liveView_.get(), &LiveViewWidget::on_exitRavixButton, this, &Hub::promptExitRavix);
  connect(liveView_.get(), &LiveViewWidget::on_settingsButton, this, &Hub::showHub);
}

}  // namespace ravix
