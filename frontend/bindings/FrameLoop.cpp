// The frame loop of the device thread.
#include "FrameLoop.h"

#include <QDebug>
#include <QThread>

#include "DisplayImage.h"

namespace ravix {

// The sizes are read from the atomics first. The new scale is then stored under scaleMutex, which
// also guards the screenWidth it reads.
void FrameLoopState::updateLiveViewScale() {
  const int width = frameWidth.load();
  const int height = frameHeight.load();
  std::lock_guard lock(scaleMutex);
  liveView = liveViewScaleFor(width, height, screenWidth);
}

// Returns a copy, so the caller uses the scale after the lock is released.
LiveViewScale FrameLoopState::liveViewScale() {
  std::lock_guard lock(scaleMutex);
  return liveView;
}

FrameLoop::FrameLoop(const Sondrel2Entries& entries, FrameLoopState& state)
    : entries_(entries), state_(state) {}

// The device id is read once, so a changed state_.device only takes effect on the next run().
void FrameLoop::run() {
  QThread::currentThread()->setObjectName("Sondrel2_Thread");
  imageTimer_.start();
  statsTimer_.start();
  imageDropLogged_ = false;
  emit isUsingFrameData(true);
  const int device = state_.device.load();
  SondrelFrameData frame{};
  while (!state_.stop.load()) {
    // A failed or timed-out read is still handled, with isNew false. That sends out an invalid
    // gaze point but no statistics sample.
    const int result = entries_.SondrelDevice_GetFrame(device, 1000, &frame);
    handleFrame(frame, result == 0);
    if (result == 13) QThread::msleep(50);  // the device stopped: do not spin
  }
  emit isUsingFrameData(false);
}

void FrameLoop::handleFrame(const SondrelFrameData& frame, bool isNew) {
  const bool images = state_.imageSignal.load();
  // While images are on, emitImage sends the eye data together with each built image instead.
  if (state_.eyeDataSignal.load() && !images) emit capturedEyeData(eyeDataOf(frame));

  // The scale is updated before this frame's image is built, so emitImage already samples with the
  // new size.
  if (frame.widthPix != state_.frameWidth.load() || frame.heightPix != state_.frameHeight.load()) {
    state_.frameWidth = frame.widthPix;
    state_.frameHeight = frame.heightPix;
    state_.updateLiveViewScale();
    emit newCurrentFrameSize(frame.widthPix, frame.heightPix);
  }

  if (state_.gazeSignal.load()) {
    if (isNew && frame.gazeValid) {
      // gazeMutex is held while gazeRect maps the percentages, because the GUI thread may replace
      // the rect.
      std::lock_guard lock(state_.gazeMutex);
      lastGaze_.x = state_.gazeRect.xFor(frame.gazeXPercent);
      lastGaze_.y = state_.gazeRect.yFor(frame.gazeYPercent);
      lastGaze_.valid = true;
    } else {
      lastGaze_.valid = false;
    }
    // Every frame yields one gaze point with its timestamp, marked invalid when the frame is stale
    // or has no gaze.
    lastGaze_.timestampMs = frame.timestampMs;
    emit capturedGazePoint(lastGaze_);
  }

  // Images are throttled to the interval for the display's refresh rate, and frames without size
  // are skipped.
  if (images && imageTimer_.elapsed() > imageIntervalMsFor(state_.refreshFps.load()) &&
      frame.widthPix != 0 && frame.heightPix != 0) {
    imageTimer_.restart();
    emitImage(frame);
  }

  // Only new frames become samples; a statistics line is built about once a second.
  if (state_.statsSignal.load() && isNew) {
    {
      std::lock_guard lock(state_.statsMutex);
      state_.samples.push_back({frame.distanceCm, frame.focus, frame.timestampMs, frame.frameNumber,
                                frame.leftEye.found != 0, frame.rightEye.found != 0});
    }
    if (statsTimer_.elapsed() > 1000) {
      statsTimer_.restart();
      calcStats();
    }
  }
}

void FrameLoop::emitImage(const SondrelFrameData& frame) {
  // With oneToOne set, the frame is decimated to the live-view scale.
  DisplayImageResult built = displayImageOf(frame, state_.oneToOne.load(), state_.liveViewScale());
  if (built.image.isNull()) {
    if (!imageDropLogged_) qWarning() << "Sondrel2Thread:" << built.why;
    imageDropLogged_ = true;  // once until a frame builds again, not 30 lines a second
    return;
  }
  imageDropLogged_ = false;
  emit capturedEyeData(eyeDataOf(frame));
  emit capturedImage(built.image);
}

// The samples are taken under statsMutex; the signal and the log line go out after the lock is
// released.
void FrameLoop::calcStats() {
  std::optional<StatisticsLine> line;
  {
    std::lock_guard lock(state_.statsMutex);
    line = takeStatistics(state_.samples);
  }
  if (!line) return;
  emit stats(line->distanceCm, line->focus, line->softwarePercent, line->leftEyePercent,
             line->rightEyePercent, line->fps);
  qCritical().noquote() << QString("Dist %1 Focus %2 SW% %3 LE% %4 RE% %5 FPS %6 SBS %7 Frames %8")
                               .arg(line->distanceCm, 0, 'f', 1)
                               .arg(line->focus, 0, 'f', 1)
                               .arg(line->softwarePercent, 0, 'f', 1)
                               .arg(line->leftEyePercent, 0, 'f', 1)
                               .arg(line->rightEyePercent, 0, 'f', 1)
                               .arg(line->fps, 0, 'f', 1)
                               .arg(line->sampleCount)
                               .arg(line->frameSpan);
}

}  // namespace ravix
