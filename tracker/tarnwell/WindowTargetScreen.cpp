// Tarnwell's target window seen from the calibration thread.
#include "WindowTargetScreen.h"

#include <QMetaObject>
#include <chrono>
#include <future>
#include <memory>

#include "TarnwellWindow.h"

namespace tarnwell {

void WindowTargetScreen::ShowTarget(std::int32_t xPix, std::int32_t yPix) {
  auto arrived = std::make_shared<std::promise<void>>();
  std::future<void> done = arrived->get_future();
  QMetaObject::invokeMethod(
      &window_,
      [window = &window_, xPix, yPix, arrived] {
        window->GlideTo(QPoint(xPix, yPix), [arrived] { arrived->set_value(); });
      },
      Qt::QueuedConnection);
  // The glide and the rest take TarnwellWindow::kGlideMs + kRestMs; a busy machine may take
  // longer, so the wait ends on the arrival or on Stop, never on a time of its own.
  while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
    if (Cancelled()) return;
  }
}

void WindowTargetScreen::SetSampling(bool sampling) {
  QMetaObject::invokeMethod(
      &window_, [window = &window_, sampling] { window->SetSampling(sampling); },
      Qt::QueuedConnection);
}

}  // namespace tarnwell
