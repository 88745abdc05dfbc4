// The triple buffer of eye images in the shared block: which slot the next image goes to, how it
// is stored, and how a reader takes the newest one. No lock guards it: the three slot indices
// are single words, and the writer never writes the slot a reader took last or the newest one
// (see SondrelAPI/ImageExchange.h for what that promises readers). One writer at a time.
#pragma once

#include <cstddef>
#include <optional>

#include "SharedBlock.h"
#include "SondrelAPI/ImageData.h"

// Whether `image` may be stored: positive width and height, at most one slot of pixels.
bool imageFits(const ImageDataEx& image);

// Stores `image` (which must fit) in the next slot and makes it the newest: its header with the
// pixel pointer stored as 0, and with `copyPixels` its pixels (from image.Pixels, when not null)
// turned by 180 degrees. Returns the slot written.
int publishImage(SharedBlock& block, const ImageDataEx& image, bool copyPixels);

// Takes the newest slot as this reader's (the writer passes over it from now on) and copies the
// first `headerBytes` bytes of its header (sizeof ImageData or ImageDataEx) to `header`, with
// the pixel pointer set to the slot's pixels in this view of the block. Returns the slot taken.
// A header whose size does not fit a slot (only another process writing the block directly can
// leave one) would send the reader past the slot: `header` is then zeroed and nothing returned.
std::optional<int> takeNewestImage(SharedBlock& block, void* header, std::size_t headerBytes);
