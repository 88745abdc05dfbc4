// Exports of the client calibration family (*Ex): each fills one request of the request box,
// sends it, and turns the engine's result into the family's own result code.
#include <initializer_list>

#include "AutoMutex.h"
#include "CalibrationRequestClient.h"
#include "ExchangeState.h"
#include "MessageRing.h"
#include "ScreenSize.h"
#include "SondrelAPI.h"
#include "calibration/CalibrationEngine.h"
#include "calibration/CalibrationRequestProtocol.h"

namespace {

struct ResultMapping {
  CalibrationErrorInternal engine;
  CalibrationExResult client;
};

// 0 stays 0; the codes in `mappings` become their counterparts; every other code, a failed
// request among them, is a failure of the request (never reported as success).
std::int32_t clientResult(CalibrationErrorInternal result,
                          std::initializer_list<ResultMapping> mappings) {
  if (result == CalErr_Ok) return CalEx_Ok;
  for (const ResultMapping& mapping : mappings) {
    if (mapping.engine == result) return mapping.client;
  }
  return CalEx_RequestFailed;
}

// Runs an export's body; anything thrown fails the request.
template <typename Body>
std::int32_t guarded(Body body) {
  try {
    return body();
  } catch (...) {
    return CalEx_RequestFailed;
  }
}

// Puts message `id` on the ring: false when it could not be (no block, or the ring's lock was
// not had within its wait).
bool sendMessage(std::int32_t id) {
  ExchangeState& state = exchangeState();
  SharedBlock* block = state.block();
  if (block == nullptr) return false;
  AutoMutex lock(state.mutex(Guard::MessageBuffer), kBufferWait);
  if (!lock.acquired()) return false;
  pushMessage(*block, MsgTemplate{id, 0, 0});
  return true;
}

void storeRecordId(SharedBlock& block, std::int32_t recordId) {
  storeShared(block.calibrationRecordId, recordId);
}

// A request that asks for a target's position and index.
CalibrationErrorInternal targetRequest(ExCalibrationCommand command, std::int32_t* xPix,
                                       std::int32_t* yPix, std::int32_t* index) {
  if (xPix == nullptr || yPix == nullptr || index == nullptr) return CalErr_RequestFailed;
  CalibrationRequest request;
  request.command = command;
  request.take = [&](const CalibrationRequestBox& box) {
    if (box.result != CalErr_Ok) return;
    *xPix = box.targetXPix;
    *yPix = box.targetYPix;
    *index = box.targetIndex;
  };
  return sendCalibrationRequest(request);
}

}  // namespace

std::int32_t InitializeCalibrationEx(std::int32_t recordId) {
  return guarded([&] {
    CalibrationOptions calibration{};
    ProcessingOptions processing{};
    if (!GetCalibrationOptions(&calibration) || !GetProcessingOptions(&processing)) {
      return static_cast<std::int32_t>(CalEx_RequestFailed);
    }
    const std::int32_t eyes = processing.Processing_EyesToProcess;
    const std::uint32_t count = CalibrationEngine::targetCountOfStyle(
        static_cast<CalibrationStyle>(calibration.Calibration_Style));
    const auto marginPix = static_cast<std::int32_t>(currentScreenPixels().heightPix * 0.03);
    CalibrationRequest request;
    request.command = ExCmd_Initialize;
    request.fill = [&](SharedBlock& block, CalibrationRequestBox& box) {
      storeRecordId(block, recordId);
      box.leftEnabled = eyes != 1;
      box.rightEnabled = eyes != 0;
      box.targetCount = count;
      box.marginPix = marginPix;
    };
    return clientResult(sendCalibrationRequest(request),
                        {{CalErr_NoEyeSelected, CalEx_NoEyeSelected}});
  });
}

std::int32_t GetNewTargetPositionEx(std::int32_t* xPix, std::int32_t* yPix, std::int32_t* index) {
  return guarded([&] {
    return clientResult(targetRequest(ExCmd_NextTarget, xPix, yPix, index),
                        {{CalErr_NotInitialized, CalEx_NotInitialized},
                         {CalErr_NoTargetsRemaining, CalEx_NoTargetsRemaining}});
  });
}

std::int32_t GetWorstTargetPositionEx(std::int32_t* xPix, std::int32_t* yPix, std::int32_t* index) {
  return guarded([&] {
    return clientResult(targetRequest(ExCmd_WorstTarget, xPix, yPix, index),
                        {{CalErr_NotInitialized, CalEx_NotInitialized},
                         {CalErr_TargetsRemaining, CalEx_TargetsRemaining}});
  });
}

std::int32_t CalibrateEx(std::int32_t index) {
  return guarded([&] {
    CalibrationOptions calibration{};
    if (!GetCalibrationOptions(&calibration)) {
      return static_cast<std::int32_t>(CalEx_RequestFailed);
    }
    // A negative target time is refused here; the tracker would refuse it too.
    if (calibration.Calibration_TargetTime < 0) {
      return static_cast<std::int32_t>(CalEx_RequestFailed);
    }
    const double durationMs = calibration.Calibration_TargetTime * 100.0;
    CalibrationRequest request;
    request.command = ExCmd_CalibrateTarget;
    request.answerWait = targetAnswerWait(durationMs);
    // A target the tracker has started is waited for up to the library's bound: on a busy
    // machine its end can come after one and a half target times, and giving up then would end
    // a client's calibration over an answer that was merely late.
    request.runningWait = kLongestTargetAnswerWait;
    request.fill = [&](SharedBlock&, CalibrationRequestBox& box) {
      box.targetIndex = index;
      box.targetDurationMs = durationMs;
    };
    return clientResult(sendCalibrationRequest(request),
                        {{CalErr_NotInitialized, CalEx_NotInitialized},
                         {CalErr_BadTargetIndex, CalEx_BadTargetIndex},
                         {CalErr_NoEyeData, CalEx_NoEyeData},
                         {CalErr_NoLeftEyeData, CalEx_NoLeftEyeData},
                         {CalErr_NoRightEyeData, CalEx_NoRightEyeData}});
  });
}

std::int32_t GetScoreEx(double* leftMm, double* rightMm) {
  return guarded([&] {
    if (leftMm == nullptr || rightMm == nullptr) {
      return static_cast<std::int32_t>(CalEx_RequestFailed);
    }
    CalibrationRequest request;
    request.command = ExCmd_Score;
    request.take = [&](const CalibrationRequestBox& box) {
      if (box.result != CalErr_Ok) return;
      *leftMm = box.leftScoreMm;
      *rightMm = box.rightScoreMm;
    };
    return clientResult(sendCalibrationRequest(request),
                        {{CalErr_NotInitialized, CalEx_NotInitialized},
                         {CalErr_TargetsRemaining, CalEx_TargetsRemaining}});
  });
}

std::int32_t ApplyCalibrationEx() {
  return guarded([&] {
    const ScreenPixels screen = currentScreenPixels();
    CalibrationRequest request;
    request.command = ExCmd_Apply;
    request.fill = [&](SharedBlock&, CalibrationRequestBox& box) {
      box.screenWidthPix = screen.widthPix;
      box.screenHeightPix = screen.heightPix;
    };
    const std::int32_t result = clientResult(sendCalibrationRequest(request),
                                             {{CalErr_NotInitialized, CalEx_NotInitialized},
                                              {CalErr_TargetsRemaining, CalEx_TargetsRemaining}});
    // Applied but the request to save it could not be queued: the client hears of it.
    if (result == CalEx_Ok && !sendMessage(DllMsg_CalibrationApplied)) {
      return static_cast<std::int32_t>(CalEx_RequestFailed);
    }
    return result;
  });
}

// The open request waits in the box with nothing for the frame thread to do; the tracker takes
// message 15 off the ring and loads the user's calibration file, which answers it.
std::int32_t OpenCalibrationEx(std::int32_t recordId) {
  return guarded([&] {
    CalibrationRequest request;
    request.command = ExCmd_Idle;
    request.fill = [&](SharedBlock& block, CalibrationRequestBox&) {
      storeRecordId(block, recordId);
    };
    request.posted = [] { return sendMessage(DllMsg_OpenCalibration); };
    return clientResult(sendCalibrationRequest(request),
                        {{CalErr_CalibrationNotFound, CalEx_CalibrationNotFound}});
  });
}
