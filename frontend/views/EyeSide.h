// The two eyes as the live view's overlays name them: the device record's first ("left") and
// second ("right") eye.
#pragma once

namespace ravix {

enum class EyeSide { Left, Right };

}  // namespace ravix
