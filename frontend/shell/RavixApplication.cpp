// The front end's application object.
#include "RavixApplication.h"

#include <QEvent>

#include "Hub.h"
#include "LogindPowerEvents.h"
#include "ProgramSettings.h"

namespace ravix {
namespace {

// Events whose handlers may open the settings files: queued calls (the hook thread's hot keys and
// gaze, the device thread's frames), timers, socket notifiers, input, windows shown or closed, and
// QSettings' own delayed write. Painting, moving and resizing do not.
bool mayUseSettings(QEvent::Type type) {
  switch (type) {
    case QEvent::MetaCall:
    case QEvent::Timer:
    case QEvent::SockAct:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Show:
    case QEvent::Close:
    case QEvent::UpdateRequest:
      return true;
    default:
      return false;
  }
}

}  // namespace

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

bool RavixApplication::notify(QObject* receiver, QEvent* event) {
  if (event && mayUseSettings(event->type())) clearSettingsFilesInUseUnlessWatched();
  return QApplication::notify(receiver, event);
}

void RavixApplication::forwardPrepareForSleep(bool suspending) {
  auto* hub = qobject_cast<Hub*>(hub_.data());
  if (hub == nullptr) return;
  hub->handleSystemSleep(suspending);
}

}  // namespace ravix
