// The picture of the test-image device (device kind 1): a raw image file beside the program,
// "images/Test<width>x<height>.mvi" (the model name of the device row, so each test row has its
// own picture). The camera layer loads it once into the grabbed image on the first grab and then
// processes the same picture every frame.
#pragma once

#include <cstdint>
#include <filesystem>

namespace vistrel {

// The test image file of that size: <program folder>/images/Test<width>x<height>.mvi.
std::filesystem::path TestImageFile(std::int32_t widthPix, std::int32_t heightPix);

// Reads the test image file of the image's size into it (widthPix x heightPix bytes). A file of
// another size shows the raw format's mismatch pattern; a missing or short file leaves the image
// unchanged and logs "**** Test image not read: <file>". Any thread.
void LoadTestImageFile(std::uint8_t* pixels, std::int32_t widthPix, std::int32_t heightPix);

}  // namespace vistrel
