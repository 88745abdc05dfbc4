// Ends whatever the user is in the middle of when another program asks the tracker to end (the
// remote end message): closes, one after another, every popup and modal window open over the
// main dialog (calibration screen and its dialogs, settings sheet, full-size image window,
// message boxes, the exit question) the way the user cancels each, and once only the main
// dialog is left, reports it, so the main dialog ends through its usual exit steps. Each modal
// window's own loop has to return before the main dialog's can, which is why this runs from a
// timer in whichever loop is current, never by ending the main dialog under an open window.
//
// A window is first asked to cancel (reject(), its Escape); one that is still open after
// kForceAfterMs is ended with QDialog::Rejected. A window that opens while closing is closed too.
//
// Threads: user-interface thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QWidget;

namespace vistrel {

class ModalWindowCloser : public QObject {
  Q_OBJECT

 public:
  // `stays` is the main dialog; `onlyItLeft` runs once, when no other modal window or popup is
  // open any more.
  ModalWindowCloser(QWidget& stays, std::function<void()> onlyItLeft, QObject* parent = nullptr);

  // Starts closing; a second call while closing changes nothing.
  void Start();
  bool closing() const { return timer_.isActive(); }

  static constexpr int kPeriodMs = 20;
  static constexpr int kForceAfterMs = 1000;

 private:
  void CloseNext();

  QWidget& stays_;
  std::function<void()> onlyItLeft_;
  QTimer timer_;
  QPointer<QWidget> asked_;  // the window asked to cancel last
  int askedForMs_ = 0;
};

}  // namespace vistrel
