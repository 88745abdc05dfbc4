// A client's side of the calibration request box: one request at a time across all processes,
// under the box's lock (a named mutex that a crashed holder leaves abandoned, so the next
// client takes it over), paired with exactly its own answer by the request number of
// calibration/CalibrationRequestProtocol.h, and withdrawn when no answer comes in time.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "SondrelAPI/CalibrationTypes.h"
#include "TargetAnswerWait.h"
#include "calibration/CCalibration.h"

struct SharedBlock;

// How long a client waits for the box, and by default for its answer.
inline constexpr std::chrono::milliseconds kRequestBoxWait{2000};
// How long a client whose wait ran out waits on for a request the tracker is working on at
// that moment, before it takes the tracker for dead and frees the box.
inline constexpr std::chrono::milliseconds kServedRequestGrace{2000};

struct CalibrationRequest {
  std::int32_t command = 0;  // ExCalibrationCommand
  std::chrono::milliseconds answerWait = kRequestBoxWait;
  // How long, from the post, a client waits for a target that the tracker has started (the box
  // shows ExCmd_TargetRunning for this request) when answerWait has run out: a tracker that is
  // merely slow to end a target it started is still answered within the library's bound. 0:
  // answerWait is the only wait.
  std::chrono::milliseconds runningWait{0};
  // Writes the request's fields (into the box, or the block's record id); runs under the lock.
  std::function<void(SharedBlock&, CalibrationRequestBox&)> fill;
  // Runs once the request waits in the box (OpenCalibrationEx asks the tracker to load here);
  // false when that failed: the request is then withdrawn and fails at once.
  std::function<bool()> posted;
  // Reads the answer's fields; runs only for an answered request, before the box is let go.
  std::function<void(const CalibrationRequestBox&)> take;
};

// Sends `request` and waits for its answer: the engine's result, or CalErr_RequestFailed when
// there is no block or semaphore, the box was not had within kRequestBoxWait, or no answer
// came within the request's wait (or its running wait, for a target the tracker started), or
// `posted` failed (the request is then withdrawn). Never
// throws.
CalibrationErrorInternal sendCalibrationRequest(const CalibrationRequest& request);

// At unload: removes the box lock's name when this process is its last user.
void removeRequestLockName();
