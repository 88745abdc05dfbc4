// The main dialog's remote-control messages.
#include "RemoteControlMessages.h"

#include "ZoomBox.h"
#include "platform/x11/WindowMessage.h"
#include "platform/x11/WindowMessageFilter.h"

namespace vistrel {
namespace {

constexpr std::uint32_t kApp = platform::kAppMessageBase;

}  // namespace

RemoteControlMessages::RemoteControlMessages(platform::WindowMessageFilter& filter,
                                             std::uint32_t mainWindowId, Actions actions,
                                             QObject* parent)
    : QObject(parent), mainWindowId_(mainWindowId), actions_(std::move(actions)) {
  connect(&filter, &platform::WindowMessageFilter::windowMessageReceived, this,
          [this](quint32 window, quint32 message, quint32 wParam, quint32 lParam) {
            if (window == mainWindowId_) Handle(message, wParam, lParam);
          });
}

bool RemoteControlMessages::Handle(std::uint32_t message, std::uint32_t wParam,
                                   std::uint32_t lParam) {
  if (message < kApp + 3 || message > kApp + 18) return false;
  const std::uint32_t n = message - kApp;
  if (n == 3 || n == 4) {
    if (fullSizeOpen_ || !actions_.openFullSizeImage) return true;
    fullSizeOpen_ = true;
    actions_.openFullSizeImage();
    fullSizeOpen_ = false;
    return true;
  }
  if (n == 6) {
    if (actions_.calibrate) actions_.calibrate();
    return true;
  }
  if (n == 9) {
    if (actions_.endProgram) actions_.endProgram();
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
  ZoomBox* box = actions_.zoomBox ? actions_.zoomBox(index) : nullptr;
  if (box != nullptr) box->HandleMessage(message, wParam, lParam);
}

}  // namespace vistrel
