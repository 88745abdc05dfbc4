// The pace of the gaze samples that the library's tests feed it: one per camera frame, at the
// 30 frames a second of the stand-in camera.
#pragma once

namespace hakmar {

inline constexpr double kFrameMs = 1000.0 / 30.0;

}  // namespace hakmar
