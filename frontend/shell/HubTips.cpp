// The Hub's links to the overview panel's shortcut buttons that start a calibration, a calibration
// update or show the live view.
#include <QDebug>
#include <QMetaMethod>

#include "Hub.h"
#include "TipWidget.h"

namespace ravix {
namespace {

// Connects `signal` of `sender` to the Hub slot named by `slotSignature` when the Hub has it;
// otherwise logs that the shortcut asks for nothing.
void connectToHubSlot(TipWidget& sender, const char* signal, Hub& hub, const char* slotSignature) {
  const QByteArray slot = QMetaObject::normalizedSignature(slotSignature);
  const int slotIndex = hub.metaObject()->indexOfSlot(slot.constData());
  if (slotIndex < 0) {
    qWarning() << "  overview shortcut" << signal << "has no Hub slot" << slot << "yet";
    return;
  }
  const QMetaMethod signalMethod = sender.metaObject()->method(
      sender.metaObject()->indexOfSignal(QMetaObject::normalizedSignature(signal).constData()));
  QObject::connect(&sender, signalMethod, &hub, hub.metaObject()->method(slotIndex));
}

}  // namespace

void Hub::connectOverviewShortcuts() {
  // Seam: doZuntCal() and doSingleCal() (the calibration launch) and doLiveViewShow() (the Hub's
  // windows) come with their own modules; the shortcuts are connected by signature, so each one
  // works as soon as its slot exists, and until then asks for nothing.
  connectToHubSlot(*overviewPanel_, "launchZuntCal()", *this, "doZuntCal()");
  connectToHubSlot(*overviewPanel_, "launchSingleCal()", *this, "doSingleCal()");
  connectToHubSlot(*overviewPanel_, "doLiveViewShow()", *this, "doLiveViewShow()");
}

}  // namespace ravix
