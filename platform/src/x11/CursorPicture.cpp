// The cursor shown now, read through XFixes.
#include "platform/x11/CursorPicture.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include "platform/x11/X11Display.h"
#include "platform/x11/X11ErrorTrap.h"

namespace platform {

std::optional<CursorPicture> currentCursorPicture(X11Display& display) {
  if (!display.isOpen()) return std::nullopt;
  Display* native = display.native();
  int eventBase = 0;
  int errorBase = 0;
  // Without the XFixes extension there is no cursor image to ask for, so the answer is nullopt.
  if (!XFixesQueryExtension(native, &eventBase, &errorBase)) return std::nullopt;
  X11ErrorTrap trap(native);
  XFixesCursorImage* image = XFixesGetCursorImage(native);
  if (image == nullptr || trap.errorCode() != 0) {
    // The image is freed on the error path too, since the server may answer with an image and
    // still raise an error.
    if (image != nullptr) XFree(image);
    return std::nullopt;
  }
  CursorPicture shape;
  shape.widthPix = image->width;
  shape.heightPix = image->height;
  shape.hotXPix = image->xhot;
  shape.hotYPix = image->yhot;
  if (image->name != nullptr) shape.name = image->name;
  // Xlib hands the pixels out as longs, 32 bits of ARGB each.
  const std::size_t count = static_cast<std::size_t>(image->width) * image->height;
  shape.pixels.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // On 64-bit longs each value is narrowed to its low 32 bits.
    shape.pixels.push_back(static_cast<std::uint32_t>(image->pixels[i]));
  }
  // The name and pixels were copied into `shape`, so freeing the image here leaves the result
  // intact.
  XFree(image);
  return shape;
}

}  // namespace platform
