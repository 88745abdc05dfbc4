// Image exchange of the exchange library: a producer publishes eye images through a triple buffer
// in the shared block, and readers in any process wait for the next one. A reader may instead
// run a bulk capture: a thread of its own process that queues a number of consecutive headers
// to be read later.
//
// The triple buffer: the writer never writes the slot that the last reader took or the latest
// one, so a reader may use the pixels it got until its next read. Every new image is announced
// by a named auto-reset event that lets one waiting reader through; readers in several
// processes compete for the announcements and move the one read slot for each other (so with
// several readers, pixels may be overwritten before a reader is done with them). One producer
// at a time.
//
// Pixels travel only while the copy-pixels flag of the block is set (StartRawCapture); then the
// writer copies them into the slot turned by 180 degrees (pixel i of the slot is pixel
// width x height - 1 - i of the image). Otherwise the slot keeps the pixels it had. A reader
// gets a pointer to the slot's pixels in its own view of the block.
//
// Threads: any thread of any process may call these. The bulk capture is per process: one runs
// at a time in a process, on a thread the library owns and joins when it is unloaded.
#pragma once

#include <cstdint>

#include "SondrelAPI/Export.h"
#include "SondrelAPI/ImageData.h"

// Largest image the slots hold: width x height pixels.
inline constexpr std::int64_t kMaxImagePixels = 6'250'000;

// Publishes `image` as the newest image and announces it, and stores `focus` and `distance`
// for GetFocusAndDistance (when their mutex is had within 5 ms: the tracker's frame thread calls
// this, and a client stopped while holding that mutex must not slow the frames; otherwise the last
// stored values stay until a later image). The stored header keeps
// every byte of `image` but the pixel pointer, which is stored as 0. With the copy-pixels flag
// set, the pixels at image.Pixels (width x height bytes in this process) are copied turned by
// 180 degrees; a null pointer copies nothing. An image whose width or height is not positive,
// or that has more than kMaxImagePixels pixels, is refused: nothing at all changes.
SONDREL_API void WriteImgDataEx(ImageDataEx image, double focus, double distance);

// Waits up to `timeoutMs` (0: only look; 0xFFFFFFFF: no limit) for an announced image and copies
// the newest header to `image` with its pixel pointer set into this process's view of the block:
// true. False on time-out, for a null `image`, without a block, and (at once, with an all-zero
// header) while a bulk capture runs in this process or when the newest header's size does not
// fit a slot (written into the block by something other than WriteImgDataEx).
SONDREL_API_C bool GetImageDataEx(std::uint32_t timeoutMs, ImageDataEx* image);
// The same with the short header.
SONDREL_API_C bool GetImageData(std::uint32_t timeoutMs, ImageData* image);
// GetImageData, and the time from the image's Time to now in ms on the suite's clock. A read
// that fails reports latency 0. False without reading when a C caller passes a null latency.
SONDREL_API_C bool GetImageDataAndLatency(std::uint32_t timeoutMs, ImageData* image,
                                          double& latencyMs);

// Sets the block's copy-pixels flag to `copy` (it holds for every writer and reader).
SONDREL_API_C void SetCopyImageFlag(bool copy);
// The same function under its other name.
SONDREL_API_C void StartRawCapture(bool copy);
// Clears the copy-pixels flag.
SONDREL_API_C void StopRawCapture();

// Starts this process's bulk capture of the next `count` images, unless one runs: empties the
// queue, zeroes the counters and returns once the capture runs (or after 2000 ms). It ends by
// itself after `count` images; a count of 0 ends it at once, a negative one runs until
// StopBulkCapture.
SONDREL_API_C void StartBulkCapture(std::int32_t count);
// Asks the running bulk capture to end; it ends after the image it may be taking.
SONDREL_API_C void StopBulkCapture();
// Copies the counters of this process's bulk capture (images captured, still to capture, read
// from the queue, waiting in the queue) and whether it runs: true; false on a null pointer.
// The capture waits for images without holding its queue, so this never waits for one.
SONDREL_API_C bool QueryBulkCapture(std::int32_t* captured, std::int32_t* remaining,
                                    std::int32_t* read, std::int32_t* queued, bool* running);
// Takes the oldest queued header into `image`: true. False when the queue is empty or `image` is
// null. The queue is held only for moments, so `timeoutMs` never runs out. A queued header's
// pixel pointer refers to the slot it was read from, whose pixels newer images may have
// overwritten since.
SONDREL_API_C bool ReadBulkCapture(std::uint32_t timeoutMs, ImageData* image);
