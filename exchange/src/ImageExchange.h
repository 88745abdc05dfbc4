// This process's side of the image exchange: its handle of the named event that announces each
// new image, the writer and reader that use the shared block's triple buffer, and its bulk
// capture. One instance is made at the first image call (after the block is mapped) and is never
// destroyed, so that client threads still calling in while the process exits find it whole;
// unloading the library stops the bulk capture and joins its thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "BulkCapture.h"
#include "SondrelAPI/ImageData.h"
#include "platform/NamedEvent.h"

class ImageExchange {
 public:
  ImageExchange();
  ImageExchange(const ImageExchange&) = delete;
  ImageExchange& operator=(const ImageExchange&) = delete;

  // Publishes `image` and announces it, then stores focus and distance (see WriteImgDataEx).
  void write(const ImageDataEx& image, double focus, double distance);
  // Waits up to `timeout` for an announcement and takes the newest image's header (the first
  // `headerBytes` bytes) into `header`. False on time-out or without a block.
  bool waitAndTake(std::chrono::milliseconds timeout, void* header, std::size_t headerBytes);

  BulkCapture& bulkCapture() { return bulkCapture_; }

  // The library is being unloaded: the bulk capture's thread, which runs the library's code, is
  // stopped and joined, and the event's name goes when this process is its last user.
  void unload();

 private:
  platform::NamedEvent announcement_;
  BulkCapture bulkCapture_;  // declared last: its thread is joined before the event closes
};

// The one instance of this process.
ImageExchange& imageExchange();
// Runs the instance's unload() when it was ever made.
void unloadImageExchange();

// A caller's time-out in ms as a wait: 0xFFFFFFFF waits without limit.
std::chrono::milliseconds imageWaitOf(std::uint32_t timeoutMs);
