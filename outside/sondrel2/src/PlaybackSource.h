// The scene of the playback device: one stored image, shown in every frame, with the eyes its
// image eye finder found in it (found once, when the file is read).
#pragma once

#include <memory>

#include "GreyImage.h"
#include "SceneSource.h"

namespace sondrel2 {

std::shared_ptr<SceneSource> makePlaybackSource(GreyImage image);

}  // namespace sondrel2
