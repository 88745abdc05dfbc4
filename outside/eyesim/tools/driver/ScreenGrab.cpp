// A picture of the whole X screen.
#include "ScreenGrab.h"

namespace eyesim::driver {

std::unique_ptr<ScreenGrab> ScreenGrab::take(Display* display) {
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, root, &attributes) == 0) return nullptr;
  XImage* image =
      XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (image == nullptr) return nullptr;
  std::unique_ptr<ScreenGrab> grab(new ScreenGrab(image));
  if (image->bits_per_pixel != 32) return nullptr;
  return grab;
}

ScreenGrab::~ScreenGrab() { XDestroyImage(image_); }

ScreenPicture ScreenGrab::picture() const {
  ScreenPicture picture;
  picture.pixels = reinterpret_cast<const std::uint32_t*>(image_->data);
  picture.widthPix = image_->width;
  picture.heightPix = image_->height;
  picture.strideWords = image_->bytes_per_line / 4;
  return picture;
}

}  // namespace eyesim::driver
