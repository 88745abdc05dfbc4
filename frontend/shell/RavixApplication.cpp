// The front end's application object.
#include "RavixApplication.h"

#include "Hub.h"
#include "LogindPowerEvents.h"

namespace ravix {
RavixApplication::RavixApplication(int& argc, char** argv, std::unique_ptr<PowerEvents> powerEvents)
    : QApplication(argc, argv), powerEvents_(std::move(powerEvents)) {
  // The front end ends only through the Hub's close, which sets the exit code (12 for a
  // restart): closing its last window must not end the event loop before that.
  setQuitOnLastWindowClosed(false);
  if (!powerEvents_) powerEvents_ = std::make_unique<LogindPowerEvents>();
  // Direct: the Hub has stopped before the source lets the computer sleep.
  connect(powerEvents_.get(), &PowerEvents::prepareForSleep, this,
          &RavixApplication::forwardPrepareForSleep, Qt::DirectConnection);
}

RavixApplication::~RavixApplication() { powerEvents_->disconnect(this); }

void RavixApplication::forwardPrepareForSleep(bool suspending) {
  auto* hub = qobject_cast<Hub*>(hub_.data());
  if (hub == nullptr) return;
  hub->handleSystemSleep(suspending);
}

}  // namespace ravix
