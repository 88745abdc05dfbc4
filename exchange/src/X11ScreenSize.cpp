// The screen size from the X server. The process's watch of the screen is made at the first call
// and kept; it follows a resized screen from the server's events, so a call (on the tracker's
// frame thread, every frame) waits on no round trip.
#include <optional>

#include "ScreenSize.h"
#include "calibration/NoDestructor.h"
#include "platform/x11/ScreenSizeWatch.h"

ScreenPixels currentScreenPixels() {
  try {
    // Never destroyed: a thread may still ask while the process exits.
    static NoDestructor<platform::ScreenSizeWatch> watch;
    const std::optional<platform::PixelSize> size = watch.get().size();
    if (!size) return {};
    return ScreenPixels{size->widthPix, size->heightPix};
  } catch (...) {
    return {};
  }
}
