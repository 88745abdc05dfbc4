// A deadline for a test that runs a modal window (a dialog's exec(), a calibration screen) and
// answers it from a timer: when a modal window is still open once the limit has passed, the test
// fails saying what it waited for, and every modal window still open is rejected one after the
// other, so the modal loops end and the test goes on to its checks instead of hanging until CTest
// kills it. A deadline that finds no modal window open does nothing.
//
// Threads: the user-interface thread; create it before the modal loop starts.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <string>
#include <utility>

namespace vistrel::test {

class ModalDeadline {
 public:
  // `waitedFor` completes "gave up waiting for ...".
  ModalDeadline(std::chrono::milliseconds limit, std::string waitedFor)
      : waitedFor_(std::move(waitedFor)) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { CloseOneModalWindow(); });
    timer_.start(static_cast<int>(limit.count()));
  }
  ModalDeadline(const ModalDeadline&) = delete;
  ModalDeadline& operator=(const ModalDeadline&) = delete;

  bool expired() const { return expired_; }

 private:
  static constexpr int kNextCloseMs = 50;

  void CloseOneModalWindow() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;  // nothing left open: the test did not wait in vain
    if (!expired_) {
      expired_ = true;
      ADD_FAILURE() << "a modal window was still open at the deadline, waiting for " << waitedFor_;
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
    // The window under it, if any, once this one's loop has returned.
    timer_.start(kNextCloseMs);
  }

  std::string waitedFor_;
  QTimer timer_;
  bool expired_ = false;
};

}  // namespace vistrel::test
