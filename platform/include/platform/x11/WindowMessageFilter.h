// Receives the window messages that other processes post to this program's windows (see
// WindowMessage.h) and hands them to Qt code as a signal.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>

namespace platform {

// Installs itself on the application when constructed and removes itself when destroyed;
// create it on the GUI thread after the QGuiApplication. On a platform other than X11 it
// receives nothing (isActive() is false). A message is consumed: Qt does not see it.
class WindowMessageFilter : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  explicit WindowMessageFilter(QObject* parent = nullptr);
  ~WindowMessageFilter() override;

  // True when the program runs on X11 and messages can arrive.
  bool isActive() const { return messageAtom_ != 0; }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 signals:
  // A window message arrived for the window (one of this program's windows). Emitted on the
  // GUI thread, inside the event loop's dispatch.
  void windowMessageReceived(quint32 windowId, quint32 message, quint32 wParam, quint32 lParam);

 private:
  std::uint32_t messageAtom_ = 0;
};

}  // namespace platform
