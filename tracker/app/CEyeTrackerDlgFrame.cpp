// The main window's per-frame update: eye-control state, the frame's cursor and click
// operations, the live image with its marks and the status text.
#include <QCheckBox>
#include <QLabel>

#include "app/CEyeTrackerDlg.h"
#include "app/CImageDraw.h"
#include "app/ImageControl.h"
#include "pipeline/ClassicLocale.h"
#include "pipeline/FrameHandOver.h"
#include "pipeline/OptionExchange.h"

namespace vistrel {

void CEyeTrackerDlg::OnFrame(const FrameHandOver& handOver) {
  if (shutDown_) return;
  const FrameReport& report = handOver.results;
  FrameState frame = report.frame;

  // The check box and the Play/Pause images follow changes made elsewhere (clients, the
  // calibration), compared with what the previous frame saw.
  const std::int32_t flag = *links_.eyeControlFlag;
  if (frameSeen_ && flag != lastFlagSeen_) ShowEyeControlIntoCheckBox();
  if (frameSeen_ && eyeControlOn_ != lastEyeControlOnSeen_) SetPlayPauseImages();
  lastFlagSeen_ = flag;
  lastEyeControlOnSeen_ = eyeControlOn_;
  frameSeen_ = true;

  if (frame.imageReady) {
    if (frame.cursorMove) actions_->MoveCursorToGaze(frame);
    if (frame.pendingClick == kFrameNoClick) frame.click = false;
    actions_->GiveClickFeedback(frame);
    if (frame.click) actions_->ExecutePendingClick(frame);

    const LiveOptions options = links_.options->Snapshot();
    const DisplayOptions display{options.processing.Processing_EnableDisplay,
                                 options.processing.Processing_EyesToProcess,
                                 options.toolbar.Toolbar_ImageDisplayType};
    const QRect area = image_->rect();
    display_->DrawCameraImage(handOver.image, report, display, *image_, *this, true, area);
    display_->DrawOverlays(report, handOver.image.widthPix, handOver.image.heightPix, display,
                           *image_, area);
    ++framesShown_;
  }

  if (++statusCounter_ >= 10) {
    statusCounter_ = 0;
    liveImage_->setText(QString::fromStdString(
        liveImagePrefix_ +
        FormatClassic("  focus: %2.0lf  distance: %3.0lf cm", frame.focus, frame.distanceCm)));
  }
}

}  // namespace vistrel
