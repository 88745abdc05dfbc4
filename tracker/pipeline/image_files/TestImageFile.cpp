// Loading the test-image device's picture.
#include "TestImageFile.h"

#include <string>

#include "Log.h"
#include "RawImageFile.h"
#include "platform/DataFolders.h"

namespace vistrel {

// A 640x480 image gives <program folder>/images/Test640x480.mvi.
std::filesystem::path TestImageFile(std::int32_t widthPix, std::int32_t heightPix) {
  return platform::programDir() / "images" /
         ("Test" + std::to_string(widthPix) + "x" + std::to_string(heightPix) + ".mvi");
}

void LoadTestImageFile(std::uint8_t* pixels, std::int32_t widthPix, std::int32_t heightPix) {
  const std::filesystem::path file = TestImageFile(widthPix, heightPix);
  // Only kFailed is logged. A size mismatch goes unlogged, and the image shows the raw format's
  // mismatch pattern.
  if (ReadRawImageFile(pixels, widthPix, heightPix, file) == RawImageRead::kFailed) {
    LogMessage("**** Test image not read: " + file.string());
  }
}

}  // namespace vistrel
