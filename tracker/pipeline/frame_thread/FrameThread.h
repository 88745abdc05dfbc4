// The frame thread: the tracker's one worker thread. In an endless loop it adopts options that
// client programs changed, grabs a camera frame, runs the image processing, decides whether the
// frame ends a blink or dwell click, keeps per-second statistics and hands the frame to the
// window on top of the window stack, waiting at most 500 ms for the window to handle it; then it
// paces itself so that a loop without a camera never spins. Four events govern it (run, idle,
// stop, release; FrameThreadEvents).
//
// The hand-over carries a copy of the pass's results and image (FrameHandOver), so the window
// never reads the thread's own state. A hand-over that the window has not begun to handle when
// the wait ends is withdrawn, and its click goes with the next frame; Park releases the hand-over
// in progress, so parking from inside a user-interface handler returns as soon as the thread
// reaches its park point. The main window is not handed a quiet frame (no image to show, no
// click, no change of the blink state, nothing it asked every frame for; FrameTarget::
// SkipsQuietFrames), only one at least every kQuietFrameGapMs: its thread is woken for about 30
// frames a second instead of every frame, and each hand-over says how many frames it stands for.
//
// The cursor moves here, not in the window: once the frame's results are filled, the cursor's
// decision (CursorDecision) is taken with the window's published conditions (cursorConditions)
// and the cursor moved before the frame is handed over, unless the window holds the cursor for a
// click sequence or the top window keeps it still. The window gets the frame with the decision. A
// click sequence that holds the cursor waits until the system has taken the last move
// (CursorConditions::HoldCursor).
//
// Threads: Start and Shutdown are called from the user-interface thread, Park and Resume from
// the user-interface thread or another thread that stands in for it;
// SetEyeControlChecked, SetPriority and statistics from any thread; RunPass only on the frame
// thread, or by a test or benchmark while no thread runs.
#pragma once

#include <sys/types.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "BlinkState.h"
#include "CursorConditions.h"
#include "CursorDecision.h"
#include "DisplayPace.h"
#include "FrameHandOver.h"
#include "FrameThreadEvents.h"
#include "FrameThreadLinks.h"
#include "LiveOptions.h"
#include "OptionExchange.h"
#include "ProcessClock.h"

namespace vistrel {

// What the frame thread works with; none is owned, all must outlive the thread. Every pointer
// is required except target (no window: no hand-over).
struct FrameThreadLinks {
  FrameCamera* camera = nullptr;
  FrameProcessor* processor = nullptr;
  FrameClickEngine* clicks = nullptr;
  CalibrationGate* calibration = nullptr;
  OptionExchange* options = nullptr;
  FrameTarget* target = nullptr;
  ProcessClock* clock = nullptr;  // the clock of the statistics and the pacing (any thread)
  // The system cursor, moved from this thread; null: no cursor is moved or decided here, and the
  // frame reaches the window with its flags as the pass set them.
  FrameCursor* cursor = nullptr;
  bool dwellPointStays = false;  // feature AC304: a dwell click goes where the dwell began
};

class FrameThread {
 public:
  // Longest wait for the top window to handle a frame.
  static constexpr int kHandOverTimeoutMs = 500;
  // Hand-over records in circulation; with all of them still held by a window that does not
  // handle its events, frames are not handed over (a hung window costs the thread nothing).
  static constexpr int kHandOverRecords = 4;
  // An image larger than this is not handed over.
  static constexpr std::size_t kMaxImageBytes = 25'000'000;
  // A window that skips quiet frames (FrameTarget::SkipsQuietFrames) is still handed one at
  // least this often: eye control switched elsewhere shows on its check box within this time.
  static constexpr double kQuietFrameGapMs = 100.0;

  FrameThread(FrameThreadEvents& events, FrameThreadLinks links);
  FrameThread(const FrameThread&) = delete;
  FrameThread& operator=(const FrameThread&) = delete;
  // Ends a thread that still runs (stop, wake, release, join); the camera is not stopped.
  ~FrameThread();

  // Starts the thread once; later calls do nothing. The idle event is reset first, so that it
  // is signalled only while the thread is parked or has left its loop.
  void Start();
  bool running() const { return thread_.joinable(); }

  // Parks the thread: resets the run event, releases the hand-over in progress and waits
  // without time-out until the thread is idle. Returns at once when no thread runs (the run
  // event stays reset, so a thread started later parks at once).
  void Park();
  // Resumes a parked thread: resets the idle event and sets the run event.
  void Resume();
  // Whether the thread is parked or asked to park (the run event is reset).
  bool parkRequested() const { return !events_.IsSet(FrameThreadEvents::kRun); }

  // The orderly end, also of a parked thread: sets stop, wakes the thread, waits until it is
  // idle, runs stopCamera (may be empty), sets release and joins the thread. Nothing is left
  // running afterwards. Without a thread only stopCamera and the two events happen.
  void Shutdown(const std::function<void()>& stopCamera);

  // The main window's "Enable Eye Control" check box; while it is clear the cursor is not
  // moved.
  void SetEyeControlChecked(bool on) { eyeControlChecked_.store(on); }
  bool eyeControlChecked() const { return eyeControlChecked_.load(); }

  // The main window's conditions of the cursor (published by its thread) and its hold on it.
  CursorConditions& cursorConditions() { return cursorConditions_; }

  // Sets the thread's priority from the Processing option ProcessPriority (0 normal, 1 above
  // normal, 2 highest, 3 time critical, anything else normal) as a nice value. A refusal is
  // logged and the tracker carries on. Before the thread starts the level is kept and applied
  // when it starts. False when the system refused.
  bool SetPriority(std::int32_t processPriority);

  // The latest statistics.
  FrameStatistics statistics() const;

  // One pass of the loop without its park point and its pacing.
  void RunPass();
  // The results of the last pass (frame thread, or a test while no thread runs).
  const FrameReport& lastResults() const { return results_; }
  std::int32_t blinkState() const { return blinkState_; }

 private:
  void Run();
  void Pace();
  void GrabAndProcess();
  bool EyesInUseCalibrated();
  // The frame's one click decision, after the blink state's update: eyes reopening after a
  // closure that ended in state 2 give the primary blink click; after one that ended in state 3,
  // the secondary blink click in blink mode with the secondary click enabled; otherwise the
  // dwell detector runs and may give the dwell click. A click whose frame was withdrawn before
  // the window handled it goes with this frame when this frame decides none. No click clears
  // the frame's click permission.
  void DecideClick();
  void UpdateStatistics();
  void HandOver();
  // The frame's cursor decision (none without a cursor); it may clear the frame's flags.
  CursorVerdict DecideCursorFor(FrameState& frame, const WindowCursorState& window);
  // What the frame's hand-over carries of the image: nothing (no image, the display is off or
  // the window does not want it), a withheld image (DisplayPace) or the image.
  enum class ImageChoice { kNone, kWithheld, kShown };
  ImageChoice ChooseImage();
  // A frame the top window is not given (FrameTarget::SkipsQuietFrames).
  bool Quiet(const FrameState& frame, ImageChoice image, const WindowCursorState& window) const;
  // Moves the cursor when the decision says so, the window on top lets it move and the window
  // does not hold it.
  void MoveCursor(const CursorVerdict& verdict);
  std::shared_ptr<FrameHandOver> FreeRecord();
  void FillImage(FrameImage& image, ImageChoice choice);
  bool ParkOrStopRequested() const;
  void ReleaseCurrentHandOver();
  double Now() const;

  FrameThreadEvents& events_;
  FrameThreadLinks links_;
  std::thread thread_;

  // Frame-thread state.
  LiveOptions options_{};
  bool imageReady_ = false;
  bool cursorMove_ = false;
  bool click_ = false;
  std::int32_t pendingClick_ = kFrameNoClick;
  std::int32_t carriedClick_ = kFrameNoClick;  // of a frame withdrawn before it was handled
  std::int32_t blinkState_ = kEyesOpen;        // BlinkState
  std::int32_t previousBlinkState_ = kEyesOpen;
  std::uint64_t pass_ = 0;
  std::int32_t iterations_ = 0;
  double lastStatisticsMs_ = 0.0;
  double statisticsStartMs_ = 0.0;
  std::int64_t lastCameraIndex_ = 0;
  double lastPacingMs_ = 0.0;
  bool pacingStarted_ = false;
  FrameReport results_;
  std::array<std::shared_ptr<FrameHandOver>, kHandOverRecords> records_;
  DisplayPace displayPace_;  // the images a window that only shows them is given
  std::int32_t framesNotHandedOver_ = 0;  // since the last hand-over
  double lastHandOverMs_ = 0.0;
  bool handedOver_ = false;  // a frame was handed over since the thread was made

  // Shared with other threads.
  CursorConditions cursorConditions_;
  std::atomic<bool> started_{false};  // from Start until Shutdown has joined the thread
  std::atomic<bool> eyeControlChecked_{false};
  mutable std::mutex statisticsMutex_;
  FrameStatistics statistics_;
  std::mutex currentMutex_;
  std::shared_ptr<FrameHandOver> current_;
  std::mutex priorityMutex_;
  pid_t threadId_ = 0;
  std::int32_t priority_ = 0;
  bool priorityWanted_ = false;
};

}  // namespace vistrel
