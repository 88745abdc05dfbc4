// Writing, announcing and reading images of the triple buffer in this process.
#include "ImageExchange.h"

#include <atomic>
#include <cstdint>
#include <limits>

#include "AutoMutex.h"
#include "ExchangeState.h"
#include "ImageTripleBuffer.h"
#include "NamedObjectNames.h"
#include "calibration/NoDestructor.h"
#include "calibration/SharedSwitch.h"

// The event is created unset, so a reader that waits before the first write blocks until an image
// is announced. The bulk capture reads through this instance's waitAndTake.
ImageExchange::ImageExchange()
    : announcement_(platform::NamedEvent::createOrOpen(kImageEventName, platform::EventReset::Auto,
                                                       /*initiallySet=*/false)),
      bulkCapture_([this](std::chrono::milliseconds timeout, ImageData& image) {
        // The capture asks for only the ImageData part of the header.
        return waitAndTake(timeout, &image, sizeof image);
      }) {}

void ImageExchange::write(const ImageDataEx& image, double focus, double distance) {
  ExchangeState& state = exchangeState();
  SharedBlock* block = state.block();
  // Without a mapped block, or when the width or height is not positive or the pixels exceed one
  // slot, nothing is published or announced, and focus and distance keep their old values.
  if (block == nullptr || !imageFits(image)) return;
  // The flag is read from the block at each write, so a change made by any process applies from
  // the next image.
  const bool copyPixels = switchIsOn(block->copyPixels);
  publishImage(*block, image, copyPixels);
  // The announcement follows publishing, so a reader it wakes finds this image as the newest slot.
  announcement_.set();

  // If this mutex is not acquired within the wait, the image stays published but focus and
  // distance are not updated.
  AutoMutex lock(state.mutex(Guard::FocusAndDistance), kTrackerFrameWait);
  if (!lock.acquired()) return;
  block->focus = focus;
  block->distance = distance;
}

bool ImageExchange::waitAndTake(std::chrono::milliseconds timeout, void* header,
                                std::size_t headerBytes) {
  SharedBlock* block = exchangeState().block();
  if (block == nullptr) return false;
  if (announcement_.wait(timeout) != platform::WaitResult::Acquired) return false;
  // Also false when the stored header's size does not fit a slot; the header is then zeroed.
  return takeNewestImage(*block, header, headerBytes).has_value();
}

namespace {

// unloadImageExchange reads this pointer, so unloading never creates the instance.
std::atomic<ImageExchange*> g_madeExchange{nullptr};

}  // namespace

void ImageExchange::unload() {
  // The capture is stopped first because its thread waits on the event that follows.
  bulkCapture_.shutDown();
  announcement_.removeNameIfLastUser();
}

void unloadImageExchange() {
  if (ImageExchange* exchange = g_madeExchange.load()) exchange->unload();
}

ImageExchange& imageExchange() {
  static NoDestructor<ImageExchange> exchange;
  g_madeExchange.store(&exchange.get());
  return exchange.get();
}

std::chrono::milliseconds imageWaitOf(std::uint32_t timeoutMs) {
  // For example, 500 becomes 500 ms, while 0xFFFFFFFF becomes an unlimited wait.
  if (timeoutMs == std::numeric_limits<std::uint32_t>::max()) return platform::kWaitForever;
  return std::chrono::milliseconds(timeoutMs);
}
