// What the frame thread works with, each behind a small interface: the camera, the image
// processor, the blink and dwell click engine, the calibration state of the exchange library,
// the option exchange and the window that receives each frame. The tracker plugs in its camera
// layer, image processor and window stack; tests plug in their own.
//
// Threads: the frame thread calls every member below, and nothing else does while the thread
// runs (user-interface code parks the thread before it touches the camera, the processor or the
// click engine).
#pragma once

#include <cstdint>
#include <memory>

#include "FrameReport.h"
#include "LiveOptions.h"
#include "ShownImageSampling.h"

namespace vistrel {

class FrameHandOver;

// The camera layer as the frame thread sees it.
class FrameCamera {
 public:
  virtual ~FrameCamera() = default;
  // Grabs the next frame; true when it delivered an image (the image-ready flag).
  virtual bool GrabNewImage() = 0;
  // Processing is off: the camera goes back to grabbing full frames (tracking window off, frame
  // settings applied again).
  virtual void UseFullFrame() = 0;
  // The camera's own frame index (the Sumix camera's and the device library's); false when the
  // camera has none.
  virtual bool CameraFrameIndex(std::int64_t& index) = 0;
  // The latest image: width, height and pixels (rows top to bottom); null pixels when none.
  virtual const std::uint8_t* Image(std::int32_t& widthPix, std::int32_t& heightPix) const = 0;
  // Frames a second the camera layer is paced for (500).
  virtual double NominalFrameRate() const = 0;
};

// The image processor as the frame thread sees it.
class FrameProcessor {
 public:
  virtual ~FrameProcessor() = default;
  // The pass's snapshot of the live options block, before the frame is grabbed.
  virtual void UseOptions(const LiveOptions&) {}
  virtual void ProcessFrame() = 0;
  // Processing is off: both eyes are reported not found.
  virtual void MarkEyesNotFound() = 0;
  // Blink mode with the eyes closed: the current gaze point becomes the previous frame's.
  virtual void HoldPreviousGazePoint() = 0;
  // The left-eye and right-eye found counters since the last call, which clears them.
  virtual void TakeFoundCounters(std::int32_t& left, std::int32_t& right) = 0;
  // Copies gaze point, tracking state, focus, distance (report.frame), eye marks and pixel
  // density into the frame's report.
  virtual void FillResults(FrameReport& results) const = 0;
};

// The blink and dwell click engine.
class FrameClickEngine {
 public:
  virtual ~FrameClickEngine() = default;
  // The pass's snapshot of the live options block, before the frame is grabbed.
  virtual void UseOptions(const LiveOptions&) {}
  // The blink state that follows `blinkState` in this frame (0 eyes open .. 4; 5 parked).
  virtual std::int32_t UpdateBlinkState(std::int32_t blinkState) = 0;
  // True when this frame completes a dwell click.
  virtual bool UpdateDwellClick() = 0;
  // Dwell progress (0..1) and where the dwell began (report.frame), for the window's feedback.
  virtual void FillResults(FrameReport& results) const = 0;
};

// The calibration state the frame thread gates the cursor and the clicks with.
class CalibrationGate {
 public:
  virtual ~CalibrationGate() = default;
  virtual bool CalibrationActive() = 0;
  virtual bool LeftValid() = 0;
  virtual bool RightValid() = 0;
};

// The system cursor as the frame thread moves it: XTest through the platform layer in the
// tracker. A move is sent, not waited for.
class FrameCursor {
 public:
  virtual ~FrameCursor() = default;
  virtual void MoveCursor(LPoint screen) = 0;
  // Returns once the system has taken the last move, so that what another connection sends next
  // comes after it. Called on another thread than the moves, never during one.
  virtual void AwaitMoves() {}
};

// Window messages the frame thread's option pull posts to the top window.
enum FrameWindowMessage : std::uint32_t {
  kToolbarOptionsChanged = 7,  // WM_APP+7: the tool buttons' size changed
  kClickMethodChanged = 8,     // WM_APP+8: the click method changed
};

// The window on top of the window stack.
class FrameTarget {
 public:
  virtual ~FrameTarget() = default;
  // Delivers the hand-over to the top window; false (nothing delivered, the record not armed)
  // when the stack is empty. The frame thread then waits on the record itself.
  virtual bool DeliverFrame(const std::shared_ptr<FrameHandOver>& handOver) = 0;
  // Posts the message to the top window without waiting; false when the stack is empty.
  virtual bool PostToTop(FrameWindowMessage message) = 0;
  // False when the top window will neither draw nor keep the frame's image (a minimised main
  // window): the frame thread then hands the frame over without copying its image.
  virtual bool WantsImage() { return true; }
  // True when the top window only shows the frame's image (it keeps nothing of it): the frame
  // thread then hands over the images of 30 frames a second (DisplayPace) and the
  // others without an image, so they are neither copied nor drawn.
  virtual bool PacesImage() { return false; }
  // True when the top window has nothing to do with a quiet frame: one without an image to show,
  // a click or a change of the blink state, whose window did not ask for every frame
  // (WindowCursorState::everyFrame). The frame thread then hands such frames to nobody, which
  // spares both threads a wake-up, but hands one over at least every kQuietFrameGapMs
  // (FrameThread) so that what the window follows between frames (eye control changed
  // elsewhere, the status text) still reaches it.
  virtual bool SkipsQuietFrames() { return false; }
  // True when the delivery hands the frame to another thread whose handler reads the image
  // through FrameHandOver::Image: the frame thread then makes the image after the delivery,
  // while the handler takes up the frame's clicks, instead of before it.
  virtual bool ImageMayFollow() { return false; }
  // How the top window shows the image, when it published it: the frame thread then hands over
  // the image as shown (FrameImage::shownPixels) instead of the whole frame. Null: the whole
  // frame.
  virtual std::shared_ptr<const ShownImageSampling> ShownSampling() { return nullptr; }
  // False when the top window keeps the cursor still (the calibration target screen): the frame
  // thread then moves no cursor for the frame.
  virtual bool MovesCursor() { return true; }
};

}  // namespace vistrel
