// Closing the windows over the main dialog before it ends.
#include "ModalWindowCloser.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include "Log.h"

namespace vistrel {

ModalWindowCloser::ModalWindowCloser(QWidget& stays, std::function<void()> onlyItLeft,
                                     QObject* parent)
    : QObject(parent), stays_(stays), onlyItLeft_(std::move(onlyItLeft)) {
  timer_.setInterval(kPeriodMs);
  connect(&timer_, &QTimer::timeout, this, &ModalWindowCloser::CloseNext);
}

// Calling CloseNext straight after the start deals with the first window at once, rather than
// after the first 20 ms period.
void ModalWindowCloser::Start() {
  if (timer_.isActive()) return;
  timer_.start();
  CloseNext();
}

void ModalWindowCloser::CloseNext() {
  // Popups go first, one per tick, and no modal window is touched while any popup is active.
  if (QWidget* popup = QApplication::activePopupWidget()) {
    popup->close();
    return;
  }
  QWidget* modal = QApplication::activeModalWidget();
  // When no modal window is left, or only the main dialog, closing is over. Clearing asked_ lets a
  // later Start begin afresh.
  if (modal == nullptr || modal == &stays_) {
    timer_.stop();
    asked_ = nullptr;
    if (onlyItLeft_) onlyItLeft_();
    return;
  }
  auto* dialog = qobject_cast<QDialog*>(modal);
  // A window not asked yet is asked once to cancel and timed from zero. Each later tick on the
  // same window adds kPeriodMs, so with 20 and 1000 it is forced on the 50th tick after the ask.
  if (modal != asked_) {
    asked_ = modal;
    askedForMs_ = 0;
    LogMessage("Closing " + modal->objectName().toStdString() + " to end the program");
    if (dialog != nullptr) {
      dialog->reject();
    } else {
      modal->close();
    }
    return;
  }
  askedForMs_ += kPeriodMs;
  if (askedForMs_ < kForceAfterMs) return;
  // The count is reset, so a window that outlives the forced end is forced again after another
  // kForceAfterMs. A window that is not a dialog is only hidden.
  askedForMs_ = 0;
  if (dialog != nullptr) {
    dialog->done(QDialog::Rejected);
  } else {
    modal->hide();
  }
}

}  // namespace vistrel
