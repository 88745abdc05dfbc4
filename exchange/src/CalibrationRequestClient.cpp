// Sending one calibration request through the request box and waiting for its own answer.
#include "CalibrationRequestClient.h"

#include <algorithm>
#include <atomic>

#include "AutoMutex.h"
#include "ExchangeState.h"
#include "NamedObjectNames.h"
#include "calibration/CalibrationOwner.h"
#include "calibration/CalibrationRequestProtocol.h"
#include "calibration/NoDestructor.h"
#include "platform/NamedMutex.h"
#include "platform/NamedSemaphore.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How often a waiting client looks at the box besides being woken: a wake-up can go to a
// semaphore that a restarted tracker has replaced.
constexpr milliseconds kLookAgain{20};

std::atomic<platform::NamedMutex*> g_madeRequestLock{nullptr};

// This process's handle of the box's lock, opened at the first request.
platform::NamedMutex& requestLock() {
  static NoDestructor<platform::NamedMutex> lock(
      platform::NamedMutex::createOrOpen(kCalibrationRequestMutexName));
  g_madeRequestLock.store(&lock.get());
  return lock.get();
}

// Waits on `signal` until `deadline`, at most kLookAgain at a time; false once it has passed.
bool waitBefore(platform::NamedSemaphore& signal, Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
  if (left.count() <= 0) return false;
  signal.wait(std::min(left, kLookAgain));
  return true;
}

// Takes request `number` out of the box: withdrawn, or answered after all. A request the tracker
// is working on is waited for (kServedRequestGrace at most, then the box is freed from it).
// True when it was answered.
bool settleRequest(CCalibration& object, std::uint32_t number, platform::NamedSemaphore& signal) {
  const Clock::time_point giveUp = Clock::now() + kServedRequestGrace;
  Withdrawal outcome = withdrawRequest(object, number);
  while (outcome == Withdrawal::BeingServed && waitBefore(signal, giveUp)) {
    outcome = withdrawRequest(object, number);
  }
  if (outcome == Withdrawal::BeingServed) abandonRequest(object, number);
  return outcome == Withdrawal::Answered;
}

// True while request `number` is a target the tracker has started and not yet ended.
bool targetRunning(const CCalibration& object, std::uint32_t number) {
  const std::uint32_t pending = pendingRequest(object) & ~kServedBit;
  return pending == number && loadShared(object.requestBox.command) == ExCmd_TargetRunning;
}

bool awaitAnswer(CCalibration& object, std::uint32_t number, platform::NamedSemaphore& signal,
                 const CalibrationRequest& request) {
  const Clock::time_point posted = Clock::now();
  const Clock::time_point deadline = posted + std::max(request.answerWait, milliseconds(0));
  const Clock::time_point runningDeadline = posted + request.runningWait;
  while (!isAnswered(object, number)) {
    if (waitBefore(signal, deadline)) continue;
    if (targetRunning(object, number) && waitBefore(signal, runningDeadline)) continue;
    return settleRequest(object, number, signal);
  }
  return true;
}

CalibrationErrorInternal send(const CalibrationRequest& request) {
  SharedBlock* block = exchangeState().block();
  if (block == nullptr) return CalErr_RequestFailed;
  platform::NamedSemaphore signal =
      platform::NamedSemaphore::openExisting(kCalibrationSemaphoreName);
  if (!signal.isValid()) return CalErr_RequestFailed;
  AutoMutex lock(requestLock(), kRequestBoxWait);
  if (!lock.acquired()) return CalErr_RequestFailed;

  CCalibration& object = calibrationObject(*block);
  // A request still in the box belongs to a client that died holding the lock.
  if (const std::uint32_t leftover = pendingRequest(object); leftover != 0) {
    settleRequest(object, leftover, signal);
  }
  signal.wait(milliseconds(0));  // a wake-up left from an earlier answer

  CalibrationRequestBox& box = object.requestBox;
  if (request.fill) request.fill(*block, box);
  const std::uint32_t number = postRequest(object, request.command);
  if (request.posted && !request.posted() && !settleRequest(object, number, signal)) {
    return CalErr_RequestFailed;
  }
  if (!awaitAnswer(object, number, signal, request)) return CalErr_RequestFailed;
  if (request.take) request.take(box);
  return static_cast<CalibrationErrorInternal>(loadShared(box.result));
}

}  // namespace

void removeRequestLockName() {
  if (platform::NamedMutex* lock = g_madeRequestLock.load()) lock->removeNameIfLastUser();
}

CalibrationErrorInternal sendCalibrationRequest(const CalibrationRequest& request) {
  try {
    return send(request);
  } catch (...) {
    return CalErr_RequestFailed;
  }
}
