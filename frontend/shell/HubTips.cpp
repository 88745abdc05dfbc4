// The Hub's links to the overview panel's shortcut buttons that start a calibration, a calibration
// update or show the live view.
#include "Hub.h"
#include "TipWidget.h"

namespace ravix {

void Hub::connectOverviewShortcuts() {
  TipWidget* overview = overviewPanel_.get();
  connect(overview, &TipWidget::launchZuntCal, this, &Hub::doZuntCal);
  connect(overview, &TipWidget::launchSingleCal, this, &Hub::doSingleCal);
  connect(overview, &TipWidget::doLiveViewShow, this, &Hub::doLiveViewShow);
}

}  // namespace ravix
