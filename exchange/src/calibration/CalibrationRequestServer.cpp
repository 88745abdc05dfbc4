// The tracker's side of the client calibration request box: at the end of every
// sendImageData the frame thread claims the request a client left in the box, carries it out
// with the engine and answers exactly that request (see CalibrationRequestProtocol.h). A
// calibrate request starts its target and stays in the box, claimed again at each frame, until
// the target has ended. A request whose client withdrew it is never seen here.
#include <algorithm>
#include <cmath>
#include <optional>

#include "CalibrationEngine.h"
#include "CalibrationRequestProtocol.h"
#include "SharedSwitch.h"

namespace {

// Any process may write the box, so the values an initialise request carries are checked before
// the engine lays targets out with them: a display size that is a positive number, and a margin
// that leaves room for targets between the screen's edges.
bool initialiseRequestFits(const CalibrationRequestBox& box, LPoint screen) {
  const double widthMm = box.displayWidthMm;
  const double heightMm = box.displayHeightMm;
  if (!std::isfinite(widthMm) || !std::isfinite(heightMm) || widthMm <= 0.0 || heightMm <= 0.0) {
    return false;
  }
  const std::int64_t shorterSide = std::min(screen.x, screen.y);
  return box.marginPix >= 0 && 2 * static_cast<std::int64_t>(box.marginPix) < shorterSide;
}

}  // namespace

void CalibrationEngine::serveRequestBox() {
  const std::optional<std::uint32_t> number = claimRequest(object_, RequestServer::FrameThread);
  if (!number) return;
  if (!carryOutRequest(object_.requestBox)) {
    returnRequest(object_, *number);
    return;
  }
  answerRequest(object_, *number);
  if (environment_.requestAnswered) environment_.requestAnswered();
}

// The box's fields are the claimed request's: its client wrote them before posting it and
// touches them again only once it is answered or withdrawn.
bool CalibrationEngine::carryOutRequest(CalibrationRequestBox& box) {
  CalibrationErrorInternal result = CalErr_Ok;
  switch (loadShared(box.command)) {
    case ExCmd_Initialize:
      box.targetCount = snapTargetCount(box.targetCount);
      if (!initialiseRequestFits(box, environment_.screenSizePix())) {
        result = CalErr_RequestFailed;
        break;
      }
      result = initializeGrid(switchIsOn(box.leftEnabled), switchIsOn(box.rightEnabled),
                              box.targetCount, static_cast<std::uint32_t>(box.marginPix),
                              box.displayWidthMm, box.displayHeightMm);
      break;
    case ExCmd_NextTarget:
      result = nextTargetOfRequest(box.targetXPix, box.targetYPix, box.targetIndex);
      break;
    case ExCmd_WorstTarget:
      result = worstTargetOfRequest(box.targetXPix, box.targetYPix, box.targetIndex);
      break;
    case ExCmd_CalibrateTarget:
      result = calibrateTarget(static_cast<std::uint32_t>(box.targetIndex), box.targetDurationMs);
      if (result != CalErr_Ok) break;
      storeShared(box.command, static_cast<std::int32_t>(ExCmd_TargetRunning));
      return false;
    case ExCmd_TargetRunning: {
      CalibrationStatus status = CalStatus_None;
      result = getStatus(status);
      if (result != CalErr_Ok) break;
      if (status == CalStatus_TargetPrepped || status == CalStatus_Calibrating) return false;
      if (status == CalStatus_TargetFailed) getLastTargetError(result);
      break;
    }
    case ExCmd_Score:
      result = getScore(box.leftScoreMm, box.rightScoreMm);
      break;
    case ExCmd_Apply:
      result = finish(box.screenWidthPix, box.screenHeightPix);
      break;
    default:  // nothing this engine knows how to do
      result = CalErr_RequestFailed;
      break;
  }
  storeShared(box.result, static_cast<std::int32_t>(result));
  return true;
}

CalibrationErrorInternal CalibrationEngine::nextTargetOfRequest(std::int32_t& x, std::int32_t& y,
                                                                std::int32_t& index) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!isInitialised()) return CalErr_NotInitialized;
  if (toDo_.empty()) return CalErr_NoTargetsRemaining;
  const std::uint32_t next = toDo_.front();
  x = layout_.absolute()[next].x;
  y = layout_.absolute()[next].y;
  index = static_cast<std::int32_t>(next);
  return CalErr_Ok;
}

// The worst target, passing over the target calibrated last (unless it is the only one
// ranked); index -1 at (0, 0) when no target is left to rank.
CalibrationErrorInternal CalibrationEngine::worstTargetOfRequest(std::int32_t& x, std::int32_t& y,
                                                                 std::int32_t& index) {
  std::uint32_t worst = 0;
  {
    std::lock_guard<std::mutex> guard(lock_);
    worst = object_.lastCalibratedIndex;
  }
  const CalibrationErrorInternal ranked = getWorstTargetIndex(worst);
  if (ranked == CalErr_NoTargetsRemaining) {
    x = 0;
    y = 0;
    index = -1;
    return CalErr_Ok;
  }
  if (ranked != CalErr_Ok) return ranked;
  std::int32_t wx = 0, wy = 0;
  const CalibrationErrorInternal position = getTargetPosition(worst, wx, wy);
  if (position != CalErr_Ok) return position;
  x = wx;
  y = wy;
  index = static_cast<std::int32_t>(worst);
  return CalErr_Ok;
}
