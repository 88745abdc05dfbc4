// The events through which the window stack reaches the window on top: a frame hand-over from
// the frame thread (in place of a sent WM_APP+1) and a posted window message (WM_APP+7, +8).
// A window that can be on top handles both in its event() override:
//
//   if (FrameEvent::Handle(event, [this](const FrameHandOver& frame) { OnFrame(frame); }))
//     return true;
//
// Threads: the events are created on the frame thread and delivered on the window's thread.
#pragma once

#include <QEvent>
#include <cstdint>
#include <functional>
#include <memory>

#include "FrameHandOver.h"

namespace vistrel {

class FrameEvent : public QEvent {
 public:
  explicit FrameEvent(std::shared_ptr<FrameHandOver> handOver);
  // The record is free again once its event is gone (handled, or discarded with its window).
  ~FrameEvent() override;

  static QEvent::Type eventType();

  // When event is a FrameEvent: runs the handler with the frame unless the hand-over was
  // withdrawn (the frame thread stopped waiting before the window got to it), and returns true.
  // Returns false for any other event. Nothing the handler throws leaves here.
  static bool Handle(QEvent* event, const std::function<void(FrameHandOver&)>& handler);

 private:
  std::shared_ptr<FrameHandOver> handOver_;
};

class WindowMessageEvent : public QEvent {
 public:
  explicit WindowMessageEvent(std::uint32_t message) : QEvent(eventType()), message_(message) {}
  static QEvent::Type eventType();
  // The message number above WM_APP (7 or 8).
  std::uint32_t message() const { return message_; }

 private:
  std::uint32_t message_;
};

}  // namespace vistrel
