// Saves a picture of the X screen as a PNG file, as a person saw it: the pictures of the front
// end that its documentation shows are taken this way from a real run. Any thread.
#pragma once

#include <string>

#include "TargetFinder.h"

namespace eyesim::driver {

// Writes `picture` (0x00RRGGBB words) to `path` as an opaque RGB PNG, through a file beside it
// that is renamed over `path` once whole. False, with `whyNot` said, when it cannot be written.
bool SaveScreenPng(const ScreenPicture& picture, const std::string& path, std::string* whyNot);

}  // namespace eyesim::driver
