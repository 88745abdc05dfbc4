// The screen size from the X server. The process's one connection is opened at the first call
// and kept; the size is asked of the server at every call, so it follows a resized screen.
#include <mutex>
#include <optional>

#include "ScreenSize.h"
#include "calibration/NoDestructor.h"
#include "platform/x11/X11Display.h"

ScreenPixels currentScreenPixels() {
  static std::mutex lock;
  static NoDestructor<std::optional<platform::X11Display>> kept;
  try {
    std::lock_guard<std::mutex> guard(lock);
    std::optional<platform::X11Display>& display = kept.get();
    if (!display) display.emplace();
    const std::optional<platform::PixelSize> size = display->screenSize();
    if (!size) return {};
    return ScreenPixels{size->widthPix, size->heightPix};
  } catch (...) {
    return {};
  }
}
