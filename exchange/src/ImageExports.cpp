// Exports of the image exchange: the writer, the readers with their time-outs, the copy-pixels
// flag and this process's bulk capture.
#include <atomic>

#include "ExchangeState.h"
#include "ImageExchange.h"
#include "NullReference.h"
#include "SondrelAPI.h"
#include "platform/Clock.h"

namespace {

// A direct read: refused at once (all-zero header) while this process's bulk capture runs, so
// that within the process only the capture takes announcements.
template <typename Header>
bool readImage(std::uint32_t timeoutMs, Header* image) {
  if (image == nullptr) return false;
  try {
    ImageExchange& exchange = imageExchange();
    if (exchange.bulkCapture().running()) {
      *image = Header{};
      return false;
    }
    return exchange.waitAndTake(imageWaitOf(timeoutMs), image, sizeof(Header));
  } catch (...) {
    return false;
  }
}

void storeCopyFlag(bool copy) {
  SharedBlock* block = exchangeState().block();
  if (block != nullptr) std::atomic_ref<bool>(block->copyPixels).store(copy);
}

}  // namespace

void WriteImgDataEx(ImageDataEx image, double focus, double distance) {
  try {
    imageExchange().write(image, focus, distance);
  } catch (...) {
    // Nothing was published.
  }
}

bool GetImageDataEx(std::uint32_t timeoutMs, ImageDataEx* image) {
  return readImage(timeoutMs, image);
}

bool GetImageData(std::uint32_t timeoutMs, ImageData* image) { return readImage(timeoutMs, image); }

bool GetImageDataAndLatency(std::uint32_t timeoutMs, ImageData* image, double& latencyMs) {
  if (isNullAddress(&latencyMs)) return false;
  const bool read = readImage(timeoutMs, image);
  latencyMs = read ? platform::nowMs() - image->Time : 0.0;
  return read;
}

void SetCopyImageFlag(bool copy) { storeCopyFlag(copy); }
void StartRawCapture(bool copy) { storeCopyFlag(copy); }
void StopRawCapture() { storeCopyFlag(false); }

void StartBulkCapture(std::int32_t count) {
  try {
    imageExchange().bulkCapture().start(count);
  } catch (...) {
    // No capture started.
  }
}

void StopBulkCapture() {
  try {
    imageExchange().bulkCapture().stop();
  } catch (...) {
  }
}

bool QueryBulkCapture(std::int32_t* captured, std::int32_t* remaining, std::int32_t* read,
                      std::int32_t* queued, bool* running) {
  if (!captured || !remaining || !read || !queued || !running) return false;
  try {
    const BulkCapture::Counters counters = imageExchange().bulkCapture().query();
    *captured = counters.captured;
    *remaining = counters.remaining;
    *read = counters.read;
    *queued = counters.queued;
    *running = counters.running;
    return true;
  } catch (...) {
    return false;
  }
}

// The queue is held only for moments, so the time-out never runs out.
bool ReadBulkCapture(std::uint32_t /*timeoutMs*/, ImageData* image) {
  if (image == nullptr) return false;
  try {
    return imageExchange().bulkCapture().read(*image);
  } catch (...) {
    return false;
  }
}
