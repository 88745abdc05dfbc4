// Resetting the shared block in place, as the first process to map it and the tracker do.
#include "SharedBlock.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// Leaves recordsBeingWritten, imageEvent and the image headers untouched, so a mark left by a
// writer that died mid-copy survives this reset.
void resetUnguardedParts(SharedBlock& block, PixelSlots pixels) {
  block.copyPixels = false;
  block.calibrationRecordId = 0;
  block.imageWriteSlot = 0;
  block.imageReadSlot = 0;
  block.imageLatestSlot = 0;
  // Only Clear zeroes the three slots of 6,250,000 bytes each; AlreadyZero skips them.
  if (pixels == PixelSlots::Clear) std::memset(block.pixelSlots, 0, sizeof block.pixelSlots);
  block.displayWidthMm = kDisplayWidthMm;
  block.displayHeightMm = kDisplayHeightMm;
  block.serialNumberCache = 0;
  block.eyeControl = 0;
}

void resetRing(SharedBlock& block) {
  std::memset(block.ring, 0, sizeof block.ring);
  // Equal indices mean an empty ring, so setting both to 0 leaves nothing stale to read.
  block.ringReadIndex = 0;
  block.ringWriteIndex = 0;
}

void resetDoubles(SharedBlock& block) {
  std::fill(std::begin(block.sharedDoubles), std::end(block.sharedDoubles), 0.0);
}

void resetLongs(SharedBlock& block) { std::memset(block.sharedLongs, 0, sizeof block.sharedLongs); }

void resetFocusAndDistance(SharedBlock& block) {
  block.focus = 0.0;
  block.distance = kInitialDistance;
}

void resetClickRegistration(SharedBlock& block) {
  block.clickWindow = 0;
  block.clickSingleMessage = 0;
  block.clickDoubleMessage = 0;
}

// Zero goes in as one whole word, so the tracker's lock-free load sees all three switches off
// together, never a mix.
void resetCustomGpio(SharedBlock& block) { storeGpioWord(block, 0); }

// Takes no lock itself, so it suits a block that no other process is using yet.
void resetSharedBlock(SharedBlock& block, PixelSlots pixels) {
  resetUnguardedParts(block, pixels);
  resetRing(block);
  resetDoubles(block);
  resetLongs(block);
  resetFocusAndDistance(block);
  resetClickRegistration(block);
  resetCustomGpio(block);
}
