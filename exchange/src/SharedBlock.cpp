// Resetting the shared block in place, as the first process to map it and the tracker do.
#include "SharedBlock.h"

#include <algorithm>
#include <cstring>
#include <iterator>

void resetSharedBlock(SharedBlock& block, PixelSlots pixels) {
  std::memset(block.ring, 0, sizeof block.ring);
  std::fill(std::begin(block.sharedDoubles), std::end(block.sharedDoubles), 0.0);
  std::memset(block.sharedLongs, 0, sizeof block.sharedLongs);
  block.ringReadIndex = 0;
  block.ringWriteIndex = 0;
  block.copyPixels = false;
  block.calibrationRecordId = 0;
  block.imageWriteSlot = 0;
  block.imageReadSlot = 0;
  block.imageLatestSlot = 0;
  if (pixels == PixelSlots::Clear) std::memset(block.pixelSlots, 0, sizeof block.pixelSlots);
  block.displayWidthMm = kDisplayWidthMm;
  block.displayHeightMm = kDisplayHeightMm;
  block.focus = 0.0;
  block.distance = kInitialDistance;
  block.clickWindow = 0;
  block.clickSingleMessage = 0;
  block.clickDoubleMessage = 0;
  block.serialNumberCache = 0;
  std::fill(std::begin(block.customGpio), std::end(block.customGpio), false);
  block.eyeControl = 0;
}
