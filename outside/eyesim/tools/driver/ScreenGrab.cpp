// A picture of the whole X screen, and pictures one after another through shared memory.
#include "ScreenGrab.h"

#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "platform/x11/X11ErrorTrap.h"

namespace eyesim::driver {
namespace {

// Wraps the image's own buffer without copying it. The stride is bytes_per_line / 4 because each
// pixel is one 32-bit word: 7680 bytes per line gives 1920 words, which can exceed the width when
// rows are padded.
ScreenPicture PictureOf(const XImage& image) {
  ScreenPicture picture;
  picture.pixels = reinterpret_cast<const std::uint32_t*>(image.data);
  picture.widthPix = image.width;
  picture.heightPix = image.height;
  picture.strideWords = image.bytes_per_line / 4;
  return picture;
}

}  // namespace

// Reads the root window's current size, then fetches all of its pixels through the display
// connection as one ZPixmap.
std::unique_ptr<ScreenGrab> ScreenGrab::take(Display* display) {
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, root, &attributes) == 0) return nullptr;
  XImage* image =
      XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (image == nullptr) return nullptr;
  // The image is owned before the depth check, so an image with other than 32 bits per pixel is
  // destroyed on that return.
  std::unique_ptr<ScreenGrab> grab(new ScreenGrab(image));
  if (image->bits_per_pixel != 32) return nullptr;
  return grab;
}

ScreenGrab::~ScreenGrab() { XDestroyImage(image_); }

// The pixels point into image_, so the picture is valid only while this object lives.
ScreenPicture ScreenGrab::picture() const { return PictureOf(*image_); }

// An image of the root window's size whose pixels live in a segment of shared memory attached
// by this process and by the server. The segment is marked for removal once both attached, so
// the system frees it also when the driver is killed.
class ScreenWatcher::SharedImage {
 public:
  // Each early return leaves attached_ false, which take() reads as a refusal. The destructor then
  // releases only the parts that were made. The segment holds bytes_per_line * height bytes, for
  // example 7680 * 1080.
  SharedImage(Display* display, const XWindowAttributes& root) : display_(display) {
    image_ = XShmCreateImage(display, root.visual, static_cast<unsigned>(root.depth), ZPixmap,
                             nullptr, &info_, static_cast<unsigned>(root.width),
                             static_cast<unsigned>(root.height));
    if (image_ == nullptr || image_->bits_per_pixel != 32) return;
    info_.shmid = shmget(IPC_PRIVATE,
                         static_cast<std::size_t>(image_->bytes_per_line) * image_->height,
                         IPC_CREAT | 0600);
    if (info_.shmid < 0) return;
    void* address = shmat(info_.shmid, nullptr, 0);
    // shmat reports failure as (void*)-1, not as null.
    if (address != reinterpret_cast<void*>(-1)) {
      info_.shmaddr = image_->data = static_cast<char*>(address);
      info_.readOnly = False;
      // A refusal is noted, not fatal.
      platform::X11ErrorTrap trap(display_);
      const bool sent = XShmAttach(display_, &info_) != 0;
      // sync() waits for the server's answer, so a refused attach is seen here rather than at a
      // later request.
      attached_ = sent && trap.sync() == 0;
    }
    // After IPC_RMID the segment lives on until its last attachment goes.
    shmctl(info_.shmid, IPC_RMID, nullptr);
  }
  // The server detaches and XSync waits for it before this process detaches its own mapping.
  ~SharedImage() {
    if (attached_) {
      XShmDetach(display_, &info_);
      XSync(display_, False);
    }
    if (info_.shmaddr != nullptr) shmdt(info_.shmaddr);
    if (image_ != nullptr) {
      image_->data = nullptr;  // the segment's, not the image's to free
      XDestroyImage(image_);
    }
  }
  SharedImage(const SharedImage&) = delete;
  SharedImage& operator=(const SharedImage&) = delete;

  bool attached() const { return attached_; }
  // take() checks this on each call, so a resized screen gets a new segment.
  bool fits(const XWindowAttributes& root) const {
    return image_->width == root.width && image_->height == root.height;
  }
  const XImage& image() const { return *image_; }
  bool fill(Window root) { return XShmGetImage(display_, root, image_, 0, 0, AllPlanes) != 0; }

 private:
  Display* display_;
  XShmSegmentInfo info_{};
  XImage* image_ = nullptr;
  bool attached_ = false;
};

// The watcher starts in the refused state when the server has no MIT-SHM extension.
ScreenWatcher::ScreenWatcher(Display* display)
    : display_(display), sharedRefused_(!XShmQueryExtension(display)) {}

ScreenWatcher::~ScreenWatcher() = default;

std::optional<ScreenPicture> ScreenWatcher::take() {
  // Releasing the last plain grab first ends the picture that the previous call returned.
  plain_.reset();
  const Window root = DefaultRootWindow(display_);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display_, root, &attributes) == 0) return std::nullopt;
  if (!sharedRefused_) {
    // Any one failure to make or attach a segment switches this watcher to the socket for good.
    if (shared_ == nullptr || !shared_->fits(attributes)) {
      shared_.reset();
      auto image = std::make_unique<SharedImage>(display_, attributes);
      if (image->attached()) {
        shared_ = std::move(image);
      } else {
        sharedRefused_ = true;
      }
    }
    // A failed fill uses the socket for this call only and keeps the segment.
    if (shared_ != nullptr && shared_->fill(root)) return PictureOf(shared_->image());
  }
  // plain_ keeps the image alive, so the returned picture lasts until the next call.
  plain_ = ScreenGrab::take(display_);
  if (plain_ == nullptr) return std::nullopt;
  return plain_->picture();
}

}  // namespace eyesim::driver
