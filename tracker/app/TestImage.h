// The picture that the test-image device (kind 1) shows: loaded once into the camera's image on
// its first grab and then processed again every frame. Until the tracker's raw image files are
// read here, the picture is a plain mid-grey.
#pragma once

#include <cstdint>

namespace vistrel {

// Fills the image (widthPix x heightPix bytes, rows packed).
void LoadTestImage(std::uint8_t* pixels, std::int32_t widthPix, std::int32_t heightPix);

}  // namespace vistrel
