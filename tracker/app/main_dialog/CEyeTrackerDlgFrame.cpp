// The main window's frame handler: the window's own per-frame update, or the frame actions the
// links gave it with the eye-control state, the live image and the status text; and the
// window's conditions of the cursor as the frame thread reads them.
#include <QCheckBox>
#include <QLabel>
#include <algorithm>

#include "CEyeTrackerDlg.h"
#include "CImageDraw.h"
#include "CZoom.h"
#include "ClassicLocale.h"
#include "FrameHandOver.h"
#include "FrameThread.h"
#include "FrameUpdate.h"
#include "ImageControl.h"
#include "OptionExchange.h"
#include "PlayPauseButton.h"

namespace vistrel {

void CEyeTrackerDlg::OnFrame(FrameHandOver& handOver) {
  if (shutDown_) return;
  currentFrame_ = &handOver;
  frameOptions_ = links_.options->Snapshot();
  // A tool button pressed by a switch acts where the eyes last looked.
  if (handOver.results.frame.imageReady) eyeTools_->SetGazePoint(handOver.results.frame.gaze);
  if (frameUpdate_) {
    frameUpdate_->OnFrameUpdate(handOver.results.frame);
  } else {
    RunGivenFrameActions(handOver.results.frame);
  }
  currentFrame_ = nullptr;
  PublishCursorConditions();
}

void CEyeTrackerDlg::PublishCursorConditions() {
  if (!eyeTools_ || shutDown_) return;
  WindowCursorState state;
  state.eyeControlOn = eyeControlOn_;
  state.magnifierOpen = eyeTools_->magnifier().isOpen();
  state.parked = toolState_.toolArmedByCommand != 0 || toolState_.parkCursor != 0;
  state.parkPoint = toolState_.parkPoint;
  state.playPause = PlayPauseOnScreen();
  // Zoom box 1 follows the gaze and the corner views smooth their distance bar frame by frame.
  state.everyFrame = ZoomBoxVisible() || IsCornerView(currentView_);
  links_.frameThread->cursorConditions().Publish(state);
}

PixRect CEyeTrackerDlg::PlayPauseOnScreen() const {
  const QWidget* button = currentView_ == View::kMain ? playPause_
                          : currentView_ == View::kTools
                              ? eyeTools_->panel().Button(kPlayPauseTools)
                              : nullptr;
  if (button == nullptr || !button->isVisible() || isMinimized()) return {};
  const QPoint topLeft = button->mapToGlobal(QPoint(0, 0));
  return {topLeft.x(), topLeft.y(), topLeft.x() + button->width(), topLeft.y() + button->height()};
}

void CEyeTrackerDlg::RunGivenFrameActions(FrameState frame) {
  // The check box and the Play/Pause images follow changes made elsewhere (clients, the
  // calibration), compared with what the previous frame saw.
  const std::int32_t flag = *links_.eyeControlFlag;
  if (frameSeen_ && flag != lastFlagSeen_) ShowEyeControlIntoCheckBox();
  if (frameSeen_ && eyeControlOn_ != lastEyeControlOnSeen_) SetPlayPauseImages();
  lastFlagSeen_ = flag;
  lastEyeControlOnSeen_ = eyeControlOn_;
  frameSeen_ = true;

  RunFrameActions(*actions_, frame);
  if (frame.imageReady) DrawCameraImage();

  statusCounter_ += std::max(frame.frames, 1);
  if (statusCounter_ >= 10) {
    statusCounter_ = 0;
    SetStatusText(liveImagePrefix_ + FormatClassic("  focus: %2.0lf  distance: %3.0lf cm",
                                                   frame.focus, frame.distanceCm));
  }
}

}  // namespace vistrel
