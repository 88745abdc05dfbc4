// Building the shared block in place: what the first mapper and the winning tracker clear, and
// what they must leave alone (options a client wrote before the tracker started).
#include "SharedBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Returns true only when each of the size bytes equals value; on size 0 the range is empty and
// std::all_of yields true, so a zero-length entry always passes.
bool allBytesAre(const void* data, std::size_t size, unsigned char value) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  return std::all_of(bytes, bytes + size, [value](unsigned char b) { return b == value; });
}

// Each test gets its own heap block, so results from one test cannot show up in another.
class SharedBlockTest : public ::testing::Test {
 protected:
  // A block whose every byte is 0xA5, as one that clients and a tracker have used.
  void SetUp() override {
    block_ = std::make_unique<SharedBlock>();
    // Every byte, padding included, starts as 0xA5, so a byte the reset clears reads 0 and a byte
    // it leaves alone still reads 0xA5; the two outcomes never look alike.
    std::memset(block_.get(), 0xA5, sizeof(SharedBlock));
  }

  std::unique_ptr<SharedBlock> block_;
};

TEST_F(SharedBlockTest, ResetKeepsOptionRecordsFlagImageHeadersAndCalibrationSlot) {
  // resetSharedBlock runs on the dirty block before any check, so every check below sees the state
  // the reset leaves.
  resetSharedBlock(*block_);
  struct Kept {
    const char* what;
    const void* data;
    std::size_t size;
  };
  // The options-changed flag is checked as one byte; a reset that leaves a flag set by a client
  // before the tracker started would keep this row at 0xA5.
  const Kept kept[] = {
      {"clicking options", &block_->clickingOptions, sizeof(ClickingOptions)},
      {"calibration options", &block_->calibrationOptions, sizeof(CalibrationOptions)},
      {"processing options", &block_->processingOptions, sizeof(ProcessingOptions)},
      {"camera options", &block_->cameraOptions, sizeof(CameraOptions)},
      {"toolbar options", &block_->toolbarOptions, sizeof(ToolbarOptions)},
      {"options-changed flag", &block_->optionsChanged, 1},
      {"image headers", block_->imageHeaders, sizeof block_->imageHeaders},
      {"calibration slot", block_->calibration, sizeof block_->calibration},
  };
  // Streaming what into the failure message names the region that broke, since every row shares
  // one check.
  for (const Kept& k : kept) EXPECT_TRUE(allBytesAre(k.data, k.size, 0xA5)) << k.what;
}

TEST_F(SharedBlockTest, ResetClearsRingSlotsPixelsAndSmallValues) {
  resetSharedBlock(*block_);
  struct Cleared {
    const char* what;
    const void* data;
    std::size_t size;
  };
  // Rows with a literal size, such as 8 from ringReadIndex or 12 from imageWriteSlot, cover all
  // the fields laid out in those bytes, not just the named one.
  const Cleared cleared[] = {
      {"ring", block_->ring, sizeof block_->ring},
      {"ring indices", &block_->ringReadIndex, 8},
      {"shared doubles", block_->sharedDoubles, sizeof block_->sharedDoubles},
      {"shared longs", block_->sharedLongs, sizeof block_->sharedLongs},
      {"copy-pixels flag", &block_->copyPixels, 1},
      {"calibration record id", &block_->calibrationRecordId, 4},
      {"image slot indices", &block_->imageWriteSlot, 12},
      {"pixel slots", block_->pixelSlots, sizeof block_->pixelSlots},
      {"focus", &block_->focus, sizeof(double)},
      {"click registration", &block_->clickWindow, 12},
      {"serial number cache", &block_->serialNumberCache, 4},
      {"GPIO switches", block_->customGpio, 3},
      {"eye control", &block_->eyeControl, 4},
  };
  for (const Cleared& c : cleared) EXPECT_TRUE(allBytesAre(c.data, c.size, 0)) << c.what;
  // These three fields get set values, not zeros, and the exact comparison holds because 285.0,
  // 215.0 and 1000.0 are exact doubles.
  EXPECT_EQ(block_->displayWidthMm, 285.0);
  EXPECT_EQ(block_->displayHeightMm, 215.0);
  EXPECT_EQ(block_->distance, 1000.0);
}

}  // namespace
