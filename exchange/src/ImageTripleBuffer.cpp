// Writing and taking images in the shared block's triple buffer. The slot indices live in memory
// that any process can write, so each is brought into 0..2 before it is used.
#include "ImageTripleBuffer.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "ReversedCopy.h"
#include "SlotIndex.h"

namespace {

std::int32_t loadSlot(std::int32_t& word) {
  return wrapIndex(std::atomic_ref<std::int32_t>(word).load(), kImageSlots);
}

void storeSlot(std::int32_t& word, std::int32_t slot) {
  std::atomic_ref<std::int32_t>(word).store(slot);
}

// A reader that saw the newest slot change while it was taking it tries again; after this many
// tries it keeps the slot it has (a writer that fast overwrites any slot soon anyway).
constexpr int kTakeTries = 8;

// The image turned by 180 degrees is the whole image read backwards: destination pixel i is source
// pixel width x height - 1 - i. One run over the whole image lets the stores go forward through
// the slot, which is much faster than writing its rows from the last one up.
void copyTurned(const ImageDataEx& image, std::uint8_t* slot) {
  static const CopyReversed copyReversed = fastestCopyReversed();
  const std::size_t pixels =
      static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height);
  copyReversed(image.Pixels, pixels, slot);
}

}  // namespace

bool imageFits(const ImageDataEx& image) {
  if (image.Width <= 0 || image.Height <= 0) return false;
  return static_cast<std::int64_t>(image.Width) * image.Height <=
         static_cast<std::int64_t>(kPixelSlotBytes);
}

int publishImage(SharedBlock& block, const ImageDataEx& image, bool copyPixels) {
  const std::int32_t read = loadSlot(block.imageReadSlot);
  std::int32_t slot = (loadSlot(block.imageWriteSlot) + 1) % kImageSlots;
  if (slot == read) slot = (slot + 1) % kImageSlots;
  storeSlot(block.imageWriteSlot, slot);

  if (copyPixels && image.Pixels != nullptr) copyTurned(image, block.pixelSlots[slot]);
  ImageDataEx stored = image;
  stored.Pixels = nullptr;
  static_assert(sizeof stored == kImageHeaderBytes);
  std::memcpy(block.imageHeaders[slot], &stored, sizeof stored);
  storeSlot(block.imageLatestSlot, slot);
  return slot;
}

// The read slot is set before the newest slot is looked at again: when it is still the same,
// any writer that chooses a slot from now on sees the read slot and passes over it.
std::optional<int> takeNewestImage(SharedBlock& block, void* header, std::size_t headerBytes) {
  std::int32_t slot = loadSlot(block.imageLatestSlot);
  for (int tries = 1; tries < kTakeTries; ++tries) {
    storeSlot(block.imageReadSlot, slot);
    const std::int32_t newest = loadSlot(block.imageLatestSlot);
    if (newest == slot) break;
    slot = newest;
  }
  storeSlot(block.imageReadSlot, slot);
  const std::size_t bytes = std::min(headerBytes, kImageHeaderBytes);
  std::memcpy(header, block.imageHeaders[slot], bytes);
  ImageDataEx stored;
  std::memcpy(&stored, block.imageHeaders[slot], sizeof stored);
  if (!imageFits(stored)) {
    std::memset(header, 0, bytes);
    return std::nullopt;
  }
  std::uint8_t* pixels = block.pixelSlots[slot];
  if (bytes >= offsetof(ImageData, Pixels) + sizeof pixels) {
    std::memcpy(static_cast<std::uint8_t*>(header) + offsetof(ImageData, Pixels), &pixels,
                sizeof pixels);
  }
  return slot;
}
