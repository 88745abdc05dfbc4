// The hand-over record's states under one lock.
#include "FrameHandOver.h"

#include <algorithm>
#include <chrono>

namespace vistrel {

void FrameHandOver::Arm() {
  std::lock_guard lock(mutex_);
  state_ = State::kPending;
  // released_ is reset so that a Release of the previous delivery cannot end this wait early.
  inFlight_ = true;
  released_ = false;
}

bool FrameHandOver::IsFree() const {
  std::lock_guard lock(mutex_);
  return !inFlight_;
}

bool FrameHandOver::BeginHandling() {
  std::lock_guard lock(mutex_);
  // A record already withdrawn by WaitHandled, Release or Retire returns false, so a handler never
  // begins after its sender gave up.
  if (state_ != State::kPending) return false;
  state_ = State::kHandling;
  return true;
}

void FrameHandOver::FinishHandling() {
  {
    std::lock_guard lock(mutex_);
    // A record Retire already withdrew stays withdrawn.
    if (state_ == State::kHandling) state_ = State::kHandled;
  }
  changed_.notify_all();
}

FrameHandOver::Outcome FrameHandOver::WaitHandled(int timeoutMs) {
  std::unique_lock lock(mutex_);
  // A negative time-out becomes zero, so the predicate is only checked once.
  changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0), [this] {
    return released_ || state_ == State::kHandled || state_ == State::kWithdrawn;
  });
  // Withdrawn under the lock BeginHandling takes: either the handler began first, giving kHandling
  // or kHandled, or it will find kWithdrawn.
  if (state_ == State::kPending) state_ = State::kWithdrawn;
  switch (state_) {
    case State::kHandled:
      return Outcome::kHandled;
    case State::kHandling:
      return Outcome::kStillHandling;
    default:
      return Outcome::kWithdrawn;
  }
}

void FrameHandOver::ImageFollows() {
  std::lock_guard lock(mutex_);
  imagePending_ = true;
}

void FrameHandOver::ImageFilled() {
  {
    std::lock_guard lock(mutex_);
    imagePending_ = false;
  }
  changed_.notify_all();
}

bool FrameHandOver::WaitImage(int timeoutMs) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0)),
                           [this] { return !imagePending_; });
}

const FrameImage& FrameHandOver::Image(int timeoutMs) const {
  // One empty image shared by every record, returned by reference for an image not complete in
  // time.
  static const FrameImage kNoImage;
  return WaitImage(timeoutMs) ? image : kNoImage;
}

FrameImage& FrameHandOver::Image(int timeoutMs) {
  if (WaitImage(timeoutMs)) return image;
  // Reset on each late call, because a handler may have taken this empty image's pixels before.
  noImage_ = FrameImage{};
  return noImage_;
}

void FrameHandOver::Release() {
  {
    std::lock_guard lock(mutex_);
    released_ = true;
    if (state_ == State::kPending) state_ = State::kWithdrawn;
  }
  changed_.notify_all();
}

void FrameHandOver::Retire() {
  {
    std::lock_guard lock(mutex_);
    // Makes IsFree true, so the frame thread may fill and arm the record again; even a handling
    // record is withdrawn.
    inFlight_ = false;
    if (state_ == State::kPending || state_ == State::kHandling) state_ = State::kWithdrawn;
  }
  changed_.notify_all();
}

}  // namespace vistrel
