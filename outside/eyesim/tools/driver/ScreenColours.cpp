// Patches of one kind of colour on the screen (see ScreenColours.h).
#include "ScreenColours.h"

#include <algorithm>

#include "ScreenGrab.h"

namespace eyesim::journey {

// A screen that cannot be grabbed gives nothing, just as an area without the colour does.
std::optional<ColourPatch> largestPatch(Display* display, const driver::PixelRect& area,
                                        const ColourKind& kind) {
  const std::unique_ptr<driver::ScreenGrab> grab = driver::ScreenGrab::take(display);
  if (!grab) return std::nullopt;
  return driver::largestPatchIn(grab->picture(), area, kind);
}

int countPixels(Display* display, const driver::PixelRect& area, const ColourKind& kind) {
  const std::unique_ptr<driver::ScreenGrab> grab = driver::ScreenGrab::take(display);
  if (!grab) return -1;
  const driver::ScreenPicture picture = grab->picture();
  // The area is clipped to the screen: x -10 with width 30 counts columns 0 to 19, and an area
  // wholly off the screen counts 0.
  const int left = std::max(area.xPix, 0);
  const int top = std::max(area.yPix, 0);
  const int right = std::min(area.xPix + area.widthPix, picture.widthPix);
  const int bottom = std::min(area.yPix + area.heightPix, picture.heightPix);
  int count = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      // Rows are strideWords apart, which can exceed the width. The top byte is masked off, so
      // `kind` sees only the 24 colour bits.
      if (kind(picture.pixels[static_cast<std::size_t>(y) * picture.strideWords + x] & 0xffffffu)) {
        ++count;
      }
    }
  }
  return count;
}

}  // namespace eyesim::journey
