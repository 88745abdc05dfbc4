// Event types of the window stack and the guarded run of a frame handler.
#include "WindowStackEvents.h"

#include <exception>

#include "Log.h"

namespace vistrel {

FrameEvent::FrameEvent(std::shared_ptr<FrameHandOver> handOver)
    : QEvent(eventType()), handOver_(std::move(handOver)) {}

FrameEvent::~FrameEvent() {
  // The record is retired whenever Qt deletes the event, whether it was handled or not.
  if (handOver_) handOver_->Retire();
}

QEvent::Type FrameEvent::eventType() {
  // Each type is registered once, on the first call, and keeps that number for the life of the
  // process. The two function-local statics give the two event classes different numbers.
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

QEvent::Type WindowMessageEvent::eventType() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

bool FrameEvent::Handle(QEvent* event, const std::function<void(FrameHandOver&)>& handler) {
  if (event->type() != eventType()) return false;
  // The type check above makes this downcast valid.
  FrameHandOver& handOver = *static_cast<FrameEvent*>(event)->handOver_;
  // A withdrawn hand-over still returns true, so the window does not pass the event on.
  if (!handOver.BeginHandling()) return true;
  try {
    handler(handOver);
  } catch (const std::exception& e) {
    LogMessage(std::string("**** FrameEvent: ") + e.what());
  } catch (...) {
    LogMessage("**** FrameEvent: unknown failure");
  }
  // This runs after a throw as well as after a normal return, since both catches fall through to
  // it.
  handOver.FinishHandling();
  return true;
}

}  // namespace vistrel
