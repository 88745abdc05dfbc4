// One hand-over of a frame from the frame thread to the window on top of the window stack, and
// the bounded wait for it. The frame thread fills the record, has it delivered to the window
// (WindowStack posts it as an event) and waits at most its time-out for the window's handler to
// finish. A hand-over whose handler has not begun when the wait ends is withdrawn: the handler
// finds it withdrawn and skips it, so a frame is never handled late. A handler that has begun
// goes on with its own copy of the frame (FrameReport) while the thread carries on.
//
// The image may follow the delivery: the frame thread then makes it while the handler already
// runs (it takes up the frame's clicks first), and the handler reads it through Image(), which
// waits for the image to be complete.
//
// Threads: the frame thread calls Arm, WaitHandled and IsFree and writes results and image only
// while the record is free (not armed, or retired after its delivery); the receiving thread
// calls BeginHandling and FinishHandling and reads results and image between them; Release and
// Retire may be called from any thread. The record is shared (std::shared_ptr) between the
// frame thread and the event that carries it.
#pragma once

#include <condition_variable>
#include <mutex>

#include "FrameReport.h"

namespace vistrel {

class FrameHandOver {
 public:
  enum class Outcome {
    kHandled,        // the handler ran to its end within the wait
    kWithdrawn,      // the handler had not begun: it never will
    kStillHandling,  // the wait ended while the handler was running
  };

  FrameHandOver() = default;
  FrameHandOver(const FrameHandOver&) = delete;
  FrameHandOver& operator=(const FrameHandOver&) = delete;

  // Frame thread, on a free record: the record is now on its way to a window.
  void Arm();
  // True when the record may be filled and armed again: it was never armed, or the event that
  // carried it is gone.
  bool IsFree() const;

  // Receiving thread: true when the handler may run (the record was waiting for it); false when
  // it was withdrawn, and then the handler must skip it.
  bool BeginHandling();
  // Receiving thread, after a BeginHandling that returned true: the handler is done.
  void FinishHandling();

  // Frame thread: waits until the handler has finished, the record was released or timeoutMs
  // has passed. A record whose handler has not begun by then is withdrawn.
  Outcome WaitHandled(int timeoutMs);

  // Any thread: ends the sender's wait at once; a record whose handler has not begun is
  // withdrawn. Parking the frame thread uses it, so the user interface never waits for a frame
  // that it cannot handle while it waits.
  void Release();
  // Any thread, once the event that carried the record is destroyed (handled or discarded): the
  // record is free again; one that was never handled is withdrawn and its sender woken.
  void Retire();

  // Frame thread, on a free record: the image is filled after the delivery, and ImageFilled
  // follows.
  void ImageFollows();
  // Frame thread: the image is complete.
  void ImageFilled();
  // Receiving thread, between BeginHandling and FinishHandling: the image, once it is complete;
  // an empty image if it is not complete within timeoutMs.
  const FrameImage& Image(int timeoutMs = kImageWaitMs) const;
  // The same for a handler that may take the image's pixels (FrameImage::shownPixels); an image
  // not complete in time is an empty one of the record's own.
  FrameImage& Image(int timeoutMs = kImageWaitMs);

  // Written by the frame thread while the record is free; read by the handler. The image is
  // written after the delivery when ImageFollows was called: handlers read it through Image().
  FrameReport results;
  FrameImage image;

  // The longest a handler waits for the image: the frame thread's own wait for the handler.
  static constexpr int kImageWaitMs = 500;

 private:
  enum class State { kFree, kPending, kHandling, kHandled, kWithdrawn };

  // Waits until the image is complete; false when it is not within timeoutMs.
  bool WaitImage(int timeoutMs) const;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  State state_ = State::kFree;
  bool inFlight_ = false;
  bool released_ = false;
  bool imagePending_ = false;
  FrameImage noImage_;  // handed out, empty, for an image not complete in time
};

}  // namespace vistrel
