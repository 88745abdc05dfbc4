// The image indices of the Eye Tools buttons' pictures: each button shows one of them, and the
// per-frame update and the panel switch them as the tools are armed, advance and go idle.
#pragma once

namespace vistrel {

inline constexpr int kEyeToolImageCount = 31;  // image indices 0 .. 30

// Image indices of the buttons' pictures.
enum EyeToolImage : int {
  kImageBlinkOff = 0,
  kImageBlinkOn = 1,
  kImageDwellOff = 2,
  kImageDwellOn = 3,
  kImageHelpOff = 4,
  kImageHelpOn = 5,
  kImageHome = 6,
  kImageLeftDragIdle = 7,
  kImageLeftDragArmed = 8,
  kImageLeftDragHeld = 9,
  kImageLeftDragClickIdle = 10,
  kImageLeftDragClickArmed = 11,
  kImageLeftDragClickStarted = 12,
  kImageLeftDoubleClickIdle = 13,
  kImageLeftDoubleClickArmed = 14,
  kImageMinimize = 15,
  kImageMoveLeftRight = 16,
  kImageMoveUpDown = 17,
  kImagePlay = 18,  // eye control on
  kImagePause = 19,
  kImageRightClickIdle = 20,
  kImageRightClickArmed = 21,
  kImageRightDragClickIdle = 22,
  kImageRightDragClickArmed = 23,
  kImageRightDragClickStarted = 24,
  kImageSettings = 25,
  kImageCalibrationUpdate = 26,
  kImageZoomIdle = 27,
  kImageZoomArmed = 28,
  kImageZoomLockOff = 29,
  kImageZoomLockOn = 30,
};

}  // namespace vistrel
