// What the per-frame update asks of the main dialog's windows: which of its controls lies under
// a screen point, the Eye Tools' buttons and images, the magnifier and zoom box 1, the feedback
// square, the click sound, the camera image, the user-distance bar and the status text. The main
// dialog implements it over its Qt widgets; tests record the calls.
//
// Threads: user-interface thread only.
#pragma once

#include <SondrelAPI/CalibrationTypes.h>

#include <cstdint>
#include <string>

#include "View.h"

namespace vistrel {

// What lies under a screen point: one of the dialog's controls by its resource id, or one of
// these.
enum SurfaceWindow : std::int32_t {
  kNoWindowThere = 0,       // no window at all
  kForeignWindow = -1,      // a window of another program (or the desktop)
  kMainDialogWindow = 102,  // the main dialog itself, between its controls
  kImageControl = 1017,     // the live camera image
  kEnableEyeControlBox = 1233,
  kPlayPauseMain = 1608,
  kCalibrateButton = 175,
  kSetupButton = 1025,  // Settings
  kEyeToolsButton = 1104,
  kExitButton = 1188,
  kViewFullSizeButton = 1190,
  // The Eye Tools buttons.
  kZoomButton = 1125,
  kLeftDoubleClickButton = 1126,
  kLeftDragButton = 1127,
  kCalibrationUpdateButton = 1128,
  kRightClickButton = 1129,
  kBlinkClickButton = 1130,
  kRightDragClickButton = 1131,
  kMoveUpDownButton = 1132,
  kLeftDragClickButton = 1133,
  kHelpButton = 1134,
  kMoveLeftRightButton = 1135,
  kHomeButton = 1136,
  kPlayPauseTools = 1138,
  kDwellClickButton = 1145,
  kZoomLockButton = 1146,
  kMinimizeButton = 1151,
  kSettingsButton = 1154,
};

// True for the buttons of the Eye Tools panel.
bool IsEyeToolsButton(std::int32_t window);

class MainDialogSurface {
 public:
  virtual ~MainDialogSurface() = default;

  // --- Windows ---
  virtual std::int32_t WindowAt(LPoint screen) = 0;
  // Whether the point lies in the window rectangle of the control (or of the dialog, for
  // kMainDialogWindow).
  virtual bool WindowRectContains(std::int32_t window, LPoint screen) = 0;
  virtual LPoint CursorPosition() = 0;
  virtual View CurrentView() = 0;

  // --- Eye Tools ---
  // Help mode's look-up: true when help mode took the point (it then shows the point's help).
  virtual bool ShowToolHelp(LPoint screen) = 0;
  virtual void SetToolImage(std::int32_t button, std::int32_t image) = 0;
  // The tools' idle images back on their buttons.
  virtual void ShowIdleToolImages() = 0;
  // The Blink Click or Dwell Click button's action: switches that method on or off.
  virtual void ToggleClickMethod(std::int32_t button) = 0;
  virtual void ZoomLockCommand() = 0;
  // The Zoom button's action with the gaze point (also when the magnifier reports a click).
  virtual void ZoomCommand() = 0;

  // --- Eye control ---
  // The check box follows the shared eye-control flag.
  virtual void ShowEyeControlFlag() = 0;
  virtual void SetPlayPauseImages(bool on) = 0;

  // --- Magnifier and zoom box 1 ---
  virtual bool MagnifierOpen() = 0;
  // Opens the magnifier for the area around the point, shown without activation.
  virtual void OpenMagnifier(LPoint centre) = 0;
  // Maps the point through the open magnifier into `mapped` (the screen pixel shown there) and
  // closes it; false, with `mapped` untouched, when the point lay outside the magnifier.
  virtual bool CloseMagnifierAt(LPoint screen, LPoint& mapped) = 0;
  virtual bool ZoomBoxVisible() = 0;
  virtual void ShowZoomBox(bool framed, bool hideCursor) = 0;
  virtual void HideZoomBox() = 0;
  virtual void MoveZoomBox(LPoint centre) = 0;
  // Sizes zoom box 1 to the magnifier's source area.
  virtual void SizeZoomBoxForMagnifier() = 0;

  // --- Feedback and drawing ---
  // Draws the blink feedback square of the side around the centre by inverting (drawing it
  // again at the same place removes it).
  virtual void InvertFeedbackSquare(LPoint centre, std::int32_t side) = 0;
  virtual void PlayClickSound() = 0;
  virtual void DrawCameraImage() = 0;
  // The user-distance bar: its marker at the level (0 top .. 1 bottom) in the colour.
  virtual void DrawDistanceBar(double level, int red, int green) = 0;
  virtual void SetStatusText(const std::string& text) = 0;
};

}  // namespace vistrel
