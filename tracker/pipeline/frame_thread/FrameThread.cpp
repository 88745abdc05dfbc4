// The frame thread's loop, one pass at a time.
#include "FrameThread.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "Clock.h"
#include "Log.h"
#include "OptionCodes.h"
#include "ShownImage.h"
#include "ThreadPriority.h"

namespace vistrel {
namespace {

constexpr double kStatisticsIntervalMs = 1000.0;

}  // namespace

FrameThread::FrameThread(FrameThreadEvents& events, FrameThreadLinks links)
    : events_(events), links_(std::move(links)) {
  cursorConditions_.AwaitMovesOf(links_.cursor);
}

FrameThread::~FrameThread() {
  if (!thread_.joinable()) return;
  events_.Set(FrameThreadEvents::kStop);
  events_.Set(FrameThreadEvents::kRelease);
  events_.Set(FrameThreadEvents::kRun);
  ReleaseCurrentHandOver();
  thread_.join();
}

double FrameThread::Now() const { return links_.clock->NowMs(); }

void FrameThread::Start() {
  if (thread_.joinable()) return;
  events_.Reset(FrameThreadEvents::kIdle);
  started_.store(true);
  thread_ = std::thread([this] { Run(); });
}

void FrameThread::Park() {
  events_.Reset(FrameThreadEvents::kRun);
  if (!started_.load()) return;
  ReleaseCurrentHandOver();
  events_.Wait(FrameThreadEvents::kIdle);
}

void FrameThread::Resume() { events_.Set(FrameThreadEvents::kRun); }

void FrameThread::Shutdown(const std::function<void()>& stopCamera) {
  events_.Set(FrameThreadEvents::kStop);
  if (thread_.joinable()) {
    // A parked thread is woken so that it can leave; it checks the stop event before it does
    // anything else.
    events_.Set(FrameThreadEvents::kRun);
    ReleaseCurrentHandOver();
    events_.Wait(FrameThreadEvents::kIdle);
  }
  if (stopCamera) stopCamera();
  events_.Set(FrameThreadEvents::kRelease);
  if (thread_.joinable()) thread_.join();
  started_.store(false);
}

bool FrameThread::SetPriority(std::int32_t processPriority) {
  std::lock_guard lock(priorityMutex_);
  priority_ = processPriority;
  priorityWanted_ = true;
  if (threadId_ == 0) return true;
  const int nice = NiceValueOfPriority(processPriority);
  switch (SetThreadNice(threadId_, nice)) {
    case NiceResult::Set:
      return true;
    case NiceResult::NotPermitted:
      // A user without the right to raise priorities: expected, and not an error.
      LogMessage("SetFrameThreadPriority: nice " + std::to_string(nice) +
                 " is not permitted for this user - continue at the current priority");
      return false;
    case NiceResult::Failed:
      break;
  }
  LogMessage("**** SetFrameThreadPriority: nice " + std::to_string(nice) +
             " refused - continue at the current priority");
  return false;
}

FrameStatistics FrameThread::statistics() const {
  std::lock_guard lock(statisticsMutex_);
  return statistics_;
}

void FrameThread::Run() {
  {
    std::lock_guard lock(priorityMutex_);
    threadId_ = CurrentThreadId();
  }
  bool applyPriority = false;
  std::int32_t priority = 0;
  {
    std::lock_guard lock(priorityMutex_);
    applyPriority = priorityWanted_;
    priority = priority_;
  }
  if (applyPriority) SetPriority(priority);
  if (!pacingStarted_) {
    lastPacingMs_ = Now();
    pacingStarted_ = true;
  }

  while (!events_.IsSet(FrameThreadEvents::kStop)) {
    if (!events_.IsSet(FrameThreadEvents::kRun)) {
      // A closure in progress when the thread was parked can never end in a click.
      blinkState_ = kBlinkPaused;
      previousBlinkState_ = kBlinkPaused;
      carriedClick_ = kFrameNoClick;
      // Idle exactly while parked: a park that follows a resume before this thread woke finds
      // it still parked instead of waiting for an idle signal that would never come again.
      events_.SignalWhileWaiting(FrameThreadEvents::kIdle, FrameThreadEvents::kRun);
      if (events_.IsSet(FrameThreadEvents::kStop)) break;
    }
    RunPass();
    Pace();
  }
  events_.Set(FrameThreadEvents::kIdle);
  events_.Wait(FrameThreadEvents::kRelease);
}

void FrameThread::RunPass() {
  ++pass_;
  links_.options->PullSharedOptions();
  links_.options->TrySnapshot(options_);
  links_.processor->UseOptions(options_);
  links_.clicks->UseOptions(options_);
  GrabAndProcess();

  const ProcessingOptions& processing = options_.processing;
  if (!imageReady_) {
    cursorMove_ = false;
    click_ = false;
  }
  if (!eyeControlChecked_.load()) cursorMove_ = false;
  if (!processing.Processing_EnableCapture || !processing.Processing_EnableProcessing) {
    cursorMove_ = false;
    click_ = false;
  }

  previousBlinkState_ = blinkState_;
  blinkState_ = links_.clicks->UpdateBlinkState(blinkState_);
  DecideClick();

  ++iterations_;
  UpdateStatistics();
  HandOver();
}

void FrameThread::GrabAndProcess() {
  const ProcessingOptions& processing = options_.processing;
  if (events_.IsSet(FrameThreadEvents::kRelease)) {
    imageReady_ = false;
  } else if (processing.Processing_EnableCapture) {
    imageReady_ = links_.camera->GrabNewImage();
  }
  if (!imageReady_) return;

  cursorMove_ = processing.Processing_EnableCursorMovement;
  click_ = processing.Processing_EnableClicking;
  if (processing.Processing_EnableProcessing) {
    links_.processor->ProcessFrame();
    // The cursor stays where it was while the eyes are closed.
    if (options_.clicking.Click_Method == kClickMethodBlink && blinkState_ != kEyesOpen &&
        blinkState_ != kBlinkPaused) {
      links_.processor->HoldPreviousGazePoint();
    }
  } else {
    links_.processor->MarkEyesNotFound();
    links_.camera->UseFullFrame();
  }
  if (links_.calibration->CalibrationActive() || !EyesInUseCalibrated()) {
    cursorMove_ = false;
    click_ = false;
  }
}

bool FrameThread::EyesInUseCalibrated() {
  switch (options_.processing.Processing_EyesToProcess) {
    case kLeftEyeOnly:
      return links_.calibration->LeftValid();
    case kRightEyeOnly:
      return links_.calibration->RightValid();
    default:
      return links_.calibration->LeftValid() && links_.calibration->RightValid();
  }
}

void FrameThread::DecideClick() {
  const ClickingOptions& clicking = options_.clicking;
  pendingClick_ = kFrameNoClick;
  if (blinkState_ == kEyesOpen && previousBlinkState_ == kClosedSecondary) {
    pendingClick_ = kFrameBlinkPrimaryClick;
  } else if (clicking.Click_Method == kClickMethodBlink && clicking.Blink_EnableSecondaryClick &&
             blinkState_ == kEyesOpen && previousBlinkState_ == kClosedCancel) {
    pendingClick_ = kFrameBlinkSecondaryClick;
  } else if (links_.clicks->UpdateDwellClick()) {
    pendingClick_ = kFrameDwellClick;
  }
  // A click whose frame was withdrawn before the window handled it goes with this frame.
  if (pendingClick_ == kFrameNoClick) pendingClick_ = carriedClick_;
  carriedClick_ = kFrameNoClick;
  if (pendingClick_ == kFrameNoClick) click_ = false;
}

void FrameThread::UpdateStatistics() {
  const double t = Now();
  if (!(t - lastStatisticsMs_ > kStatisticsIntervalMs)) return;
  const double intervalMs = t - statisticsStartMs_;
  FrameStatistics figures = statistics();
  figures.trackerFramesPerSecond = iterations_ * 1000.0 / intervalMs;

  std::int64_t index = 0;
  if (links_.camera->CameraFrameIndex(index)) {
    if (index - lastCameraIndex_ >= 0) {
      figures.cameraFramesPerSecond =
          static_cast<double>(index - lastCameraIndex_) * 1000.0 / intervalMs;
    }
    lastCameraIndex_ = index;
  }

  std::int32_t left = 0;
  std::int32_t right = 0;
  links_.processor->TakeFoundCounters(left, right);
  figures.leftFoundPercent = static_cast<double>(left) / iterations_ * 100.0;
  figures.rightFoundPercent = static_cast<double>(right) / iterations_ * 100.0;
  iterations_ = 0;
  {
    std::lock_guard lock(statisticsMutex_);
    statistics_ = figures;
  }
  statisticsStartMs_ = Now();
  lastStatisticsMs_ = t;
}

void FrameThread::HandOver() {
  results_.pass = pass_;
  FrameState& frame = results_.frame;
  frame.imageReady = imageReady_;
  frame.cursorMove = cursorMove_;
  frame.click = click_;
  frame.pendingClick = pendingClick_;
  frame.blinkState = blinkState_;
  frame.previousBlinkState = previousBlinkState_;
  links_.processor->FillResults(results_);
  links_.clicks->FillResults(results_);
  results_.leftCalibrated = links_.calibration->LeftValid();
  results_.rightCalibrated = links_.calibration->RightValid();
  results_.statistics = statistics();
  const WindowCursorState window = cursorConditions_.Read();
  // The cursor first: it is what the person waits for. Sent after the delivery instead, its
  // request waited for the woken window's thread where the two share a core (35-40 us at 100
  // frames a second).
  MoveCursor(DecideCursorFor(frame, window));

  if (links_.target == nullptr || ParkOrStopRequested()) return;
  const ImageChoice image = ChooseImage();
  frame.frames = framesNotHandedOver_ + 1;
  if (Quiet(frame, image, window)) {
    ++framesNotHandedOver_;
    return;
  }
  std::shared_ptr<FrameHandOver> record = FreeRecord();
  if (!record) {
    ++framesNotHandedOver_;
    return;
  }
  framesNotHandedOver_ = 0;
  lastHandOverMs_ = Now();
  handedOver_ = true;
  record->results = results_;
  // A window on another thread takes up the frame's clicks as soon as it has it; the image
  // follows the delivery then, and the window waits for it only where it draws the image.
  const bool imageFollows = links_.target->ImageMayFollow();
  if (imageFollows) {
    record->ImageFollows();
  } else {
    FillImage(record->image, image);
  }
  record->Arm();
  {
    std::lock_guard lock(currentMutex_);
    current_ = record;
  }
  // A park that began before current_ was set finds the run event reset here; one that begins
  // later releases current_ itself.
  if (ParkOrStopRequested()) record->Release();
  const bool delivered = links_.target->DeliverFrame(record);
  if (imageFollows) {
    if (delivered) FillImage(record->image, image);
    record->ImageFilled();
  }
  if (delivered) {
    if (record->WaitHandled(kHandOverTimeoutMs) == FrameHandOver::Outcome::kWithdrawn &&
        !ParkOrStopRequested()) {
      carriedClick_ = pendingClick_;
    }
  } else {
    record->Retire();
  }
  std::lock_guard lock(currentMutex_);
  current_.reset();
}

CursorVerdict FrameThread::DecideCursorFor(FrameState& frame, const WindowCursorState& window) {
  if (links_.cursor == nullptr) return {};
  const CursorRules rules{options_.clicking.Click_Method,
                          options_.processing.Processing_EnableCursorMovement != 0,
                          links_.dwellPointStays};
  return DecideCursor(frame, rules, window);
}

FrameThread::ImageChoice FrameThread::ChooseImage() {
  if (!imageReady_ || !options_.processing.Processing_EnableDisplay) return ImageChoice::kNone;
  if (!links_.target->WantsImage()) return ImageChoice::kNone;
  // A window that only shows the image is given no more images than a person takes in.
  if (links_.target->PacesImage() && !displayPace_.Shows(Now())) return ImageChoice::kWithheld;
  return ImageChoice::kShown;
}

bool FrameThread::Quiet(const FrameState& frame, ImageChoice image,
                        const WindowCursorState& window) const {
  if (!links_.target->SkipsQuietFrames() || image == ImageChoice::kShown || window.everyFrame) {
    return false;
  }
  // The window's feedback follows the blink state's changes, its clicks the pending click.
  if (frame.pendingClick != kFrameNoClick || frame.click ||
      frame.blinkState != frame.previousBlinkState) {
    return false;
  }
  return handedOver_ && Now() - lastHandOverMs_ < kQuietFrameGapMs;
}

void FrameThread::MoveCursor(const CursorVerdict& verdict) {
  if (!verdict.move || links_.target == nullptr || ParkOrStopRequested()) return;
  if (!links_.target->MovesCursor()) return;
  const std::unique_lock cursor = cursorConditions_.TryTakeCursor();
  if (cursor.owns_lock()) links_.cursor->MoveCursor(verdict.to);
}

std::shared_ptr<FrameHandOver> FrameThread::FreeRecord() {
  for (std::shared_ptr<FrameHandOver>& record : records_) {
    if (!record) record = std::make_shared<FrameHandOver>();
    if (record->IsFree()) return record;
  }
  return nullptr;
}

void FrameThread::FillImage(FrameImage& image, ImageChoice choice) {
  image.widthPix = 0;
  image.heightPix = 0;
  image.shownWidthPix = 0;
  image.shownHeightPix = 0;
  image.withheld = choice == ImageChoice::kWithheld;
  if (choice != ImageChoice::kShown) return;
  std::int32_t widthPix = 0;
  std::int32_t heightPix = 0;
  const std::uint8_t* pixels = links_.camera->Image(widthPix, heightPix);
  if (pixels == nullptr || widthPix <= 0 || heightPix <= 0) return;
  const std::size_t bytes =
      static_cast<std::size_t>(widthPix) * static_cast<std::size_t>(heightPix);
  if (bytes > kMaxImageBytes) return;
  image.widthPix = widthPix;
  image.heightPix = heightPix;
  // A window that published how it shows the image gets it made at that size, here, and no copy
  // of the whole frame.
  const std::shared_ptr<const ShownImageSampling> sampling = links_.target->ShownSampling();
  if (sampling && sampling->Samples(widthPix, heightPix)) {
    SampleShownImage(pixels, *sampling, image.shownPixels);
    image.shownWidthPix = sampling->areaWidthPix;
    image.shownHeightPix = sampling->areaHeightPix;
    image.pixels.clear();
    return;
  }
  image.pixels.resize(bytes);
  std::memcpy(image.pixels.data(), pixels, bytes);
}

bool FrameThread::ParkOrStopRequested() const {
  return !events_.IsSet(FrameThreadEvents::kRun) || events_.IsSet(FrameThreadEvents::kStop);
}

void FrameThread::ReleaseCurrentHandOver() {
  std::lock_guard lock(currentMutex_);
  if (current_) current_->Release();
}

void FrameThread::Pace() {
  const double now = Now();
  if (!pacingStarted_) {
    lastPacingMs_ = now;
    pacingStarted_ = true;
  }
  const double rate = links_.camera->NominalFrameRate();
  const int periodMs = rate > 0.0 ? static_cast<int>(1000.0 / rate) : 0;
  const double elapsedMs = now - lastPacingMs_;
  if (periodMs > elapsedMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(periodMs - static_cast<int>(elapsedMs)));
  }
  lastPacingMs_ = Now();
}

}  // namespace vistrel
