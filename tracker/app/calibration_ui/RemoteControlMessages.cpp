// The main dialog's remote-control messages.
#include "RemoteControlMessages.h"

#include "ZoomBox.h"
#include "platform/x11/QtWindowId.h"
#include "platform/x11/WindowMessage.h"
#include "platform/x11/WindowMessageFilter.h"

namespace vistrel {
namespace {

constexpr std::uint32_t kApp = platform::kAppMessageBase;

}  // namespace

RemoteControlMessages::RemoteControlMessages(platform::WindowMessageFilter& filter,
                                             const QWidget& mainWindow,
                                             std::array<ZoomBox*, 3> zoomBoxes, QObject* parent)
    : QObject(parent), mainWindow_(&mainWindow), zoomBoxes_(zoomBoxes) {
  connect(&filter, &platform::WindowMessageFilter::windowMessageReceived, this,
          [this](quint32 window, quint32 message, quint32 wParam, quint32 lParam) {
            if (IsMainWindow(window)) Handle(message, wParam, lParam);
          });
}

bool RemoteControlMessages::IsMainWindow(std::uint32_t window) const {
  // The id the window has now, without making a native window where none is (a message cannot
  // have been meant for a window that does not exist).
  if (mainWindow_ == nullptr || window == 0) return false;
  return platform::existingWindowIdOf(*mainWindow_) == window;
}

bool RemoteControlMessages::Handle(std::uint32_t message, std::uint32_t wParam,
                                   std::uint32_t lParam) {
  if (message < kApp + 3 || message > kApp + 18) return false;
  const std::uint32_t n = message - kApp;
  if (n == 3 || n == 4) {
    if (fullSizeOpen_) return true;
    fullSizeOpen_ = true;
    emit fullSizeImageRequested();
    fullSizeOpen_ = false;
    return true;
  }
  if (n == 6) {
    emit calibrateRequested();
    return true;
  }
  if (n == 9) {
    emit endProgramRequested();
    return true;
  }
  if (n < 10) return false;
  const int box = static_cast<int>(n - 10) / 3;
  switch ((n - 10) % 3) {
    case 0:
      ToZoomBox(box, ZoomBox::kShow, wParam != 0 ? 1 : 0, lParam != 0 ? 1 : 0);
      break;
    case 1:
      ToZoomBox(box, ZoomBox::kHide, 0, 0);
      break;
    default:
      ToZoomBox(box, ZoomBox::kMove, wParam, lParam);
      break;
  }
  return true;
}

void RemoteControlMessages::ToZoomBox(int index, std::uint32_t message, std::uint32_t wParam,
                                      std::uint32_t lParam) {
  // The box lives on this thread: handing it the message is the bounded send, done at once.
  ZoomBox* box =
      index >= 0 && index < static_cast<int>(zoomBoxes_.size()) ? zoomBoxes_[index] : nullptr;
  if (box != nullptr) box->HandleMessage(message, wParam, lParam);
}

}  // namespace vistrel
