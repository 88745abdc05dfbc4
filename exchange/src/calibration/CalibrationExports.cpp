// The exchange library's calibration functions: each finds this process's engine (refusing
// callers that do not own it), calls it, and turns anything thrown into its failure value.
#include "AppliedCalibrationFile.h"
#include "CalibrationOwner.h"
#include "CalibrationRequestProtocol.h"
#include "ExchangeState.h"
#include "NamedObjectNames.h"
#include "ScreenSize.h"
#include "SharedSwitch.h"
#include "SondrelAPI/Calibration.h"
#include "platform/NamedSemaphore.h"

namespace {

// Runs `call` on this process's engine; `failure` when it owns none or the call throws.
template <typename Result, typename Call>
Result withEngine(Result failure, Call call) {
  // The try covers the lookup of the engine as well as the call, so a throw from either yields
  // `failure`.
  try {
    CalibrationEngine* engine = ownedCalibrationEngine();
    // Null when this process does not own the engine, so, for example, Calibrate_GetStatus then
    // returns CalErr_NotInitialized without touching `status`.
    if (!engine) return failure;
    return call(*engine);
  } catch (...) {
    return failure;
  }
}

template <typename Call>
void withEngine(Call call) {
  // The void form reuses the valued one with a dummy int result, so a missing engine and a thrown
  // exception are both dropped without a trace for the caller.
  withEngine(0, [&](CalibrationEngine& engine) {
    call(engine);
    return 0;
  });
}

// Null when the process has no shared block; otherwise the pointer leads into the block itself,
// not into the engine's heap.
CCalibration* sharedCalibration() {
  SharedBlock* block = exchangeState().block();
  return block == nullptr ? nullptr : &calibrationObject(*block);
}

// Gives 0 when there is no block; the id is passed on to the save and load of the applied
// calibration.
std::int32_t recordId() {
  SharedBlock* block = exchangeState().block();
  return block == nullptr ? 0 : loadShared(block->calibrationRecordId);
}

// Reads the switch straight from the block, without the engine's lock or an ownership check, so it
// answers in any process that has the block.
bool appliedValid(Eye eye) {
  const CCalibration* object = sharedCalibration();
  return object != nullptr && switchIsOn(object->applied[static_cast<int>(eye)].valid);
}

double appliedScore(Eye eye) {
  const CCalibration* object = sharedCalibration();
  return object == nullptr ? 0.0 : loadShared(object->applied[static_cast<int>(eye)].scoreMm);
}

// A process without the engine, or a throw, gets (0, 0), the same as the engine gives when it has
// no usable applied calibration.
void interpolate(Eye eye, double x, double y, std::int32_t& xPix, std::int32_t& yPix) {
  const LPoint p =
      withEngine(LPoint{0, 0}, [&](CalibrationEngine& e) { return e.interpolate(eye, x, y); });
  xPix = p.x;
  yPix = p.y;
}

// Tells the client waiting in the request box for a calibration to be opened how loading went,
// and wakes it. The box is left alone when no client waits for that.
void answerRequestBox(CCalibration& object, CalibrationErrorInternal result) {
  // False when no client waits for a calibration to be opened; the semaphore is then not released,
  // so no wake-up is left pending for a later waiter.
  if (!answerOpenCalibrationRequest(object, result)) return;
  // The semaphore is opened by name on each answer, and release(1) wakes a single waiting client.
  platform::NamedSemaphore::openExisting(kCalibrationSemaphoreName).release(1);
}

}  // namespace

CalibrationErrorInternal Calibrate_Initialize(bool left, bool right, const CalibrationStyle& style,
                                              std::uint32_t marginPix) {
  const CalibrationStyle chosen = style;
  return withEngine(CalErr_NotInitialized, [&](CalibrationEngine& engine) {
    // The display size in millimetres comes from the shared block, not from the environment the
    // engine was built with.
    const SharedBlock& block = *exchangeState().block();
    // The style is first turned into a count, which initializeGrid then snaps; a style asking for
    // 7 targets, for instance, ends up with 9.
    return engine.initializeGrid(left, right, CalibrationEngine::targetCountOfStyle(chosen),
                                 marginPix, block.displayWidthMm, block.displayHeightMm);
  });
}

CalibrationErrorInternal Calibrate_Initialize(bool left, bool right, std::uint32_t count,
                                              LPoint* targets) {
  return withEngine(CalErr_NotInitialized, [&](CalibrationEngine& engine) {
    const SharedBlock& block = *exchangeState().block();
    // A null `targets` with a count other than 0 makes the engine return 3 and initialise nothing.
    return engine.initializeTargets(left, right, count, targets, block.displayWidthMm,
                                    block.displayHeightMm);
  });
}

void Calibrate_Uninitialize() {
  withEngine([](CalibrationEngine& engine) { engine.uninitialize(); });
}

CalibrationErrorInternal Calibrate_GetNumTargets(std::uint32_t& count) {
  return withEngine(CalErr_NotInitialized,
                    [&](CalibrationEngine& engine) { return engine.getNumTargets(count); });
}

bool Calibrate_GetNextTargetPosition(std::uint32_t index, std::int32_t& x, std::int32_t& y) {
  return withEngine(
      false, [&](CalibrationEngine& engine) { return engine.getNextTargetPosition(index, x, y); });
}

CalibrationErrorInternal Calibrate_GetTargetPosition(std::uint32_t index, std::int32_t& x,
                                                     std::int32_t& y) {
  // Zeroed first so that when no engine is owned the caller reads (0, 0) rather than whatever its
  // variables held.
  x = 0;
  y = 0;
  return withEngine(CalErr_NotInitialized, [&](CalibrationEngine& engine) {
    return engine.getTargetPosition(index, x, y);
  });
}

bool Calibrate_GetNextUncalibratedTargetIndex(std::uint32_t& index) {
  return withEngine(false, [&](CalibrationEngine& engine) {
    return engine.getNextUncalibratedTargetIndex(index);
  });
}

CalibrationErrorInternal Calibrate_SetTargetPrepped(std::uint32_t index) {
  return withEngine(CalErr_NotInitialized,
                    [&](CalibrationEngine& engine) { return engine.setTargetPrepped(index); });
}

CalibrationErrorInternal Calibrate_CalibrateTarget(std::uint32_t index, double durationMs) {
  return withEngine(CalErr_NotInitialized, [&](CalibrationEngine& engine) {
    return engine.calibrateTarget(index, durationMs);
  });
}

CalibrationErrorInternal Calibrate_ExcludeTarget(std::uint32_t index) {
  return withEngine(CalErr_NotInitialized,
                    [&](CalibrationEngine& engine) { return engine.excludeTarget(index); });
}

CalibrationErrorInternal Calibrate_ExcludeAvailable(bool& available) {
  return withEngine(CalErr_NotInitialized,
                    [&](CalibrationEngine& engine) { return engine.excludeAvailable(available); });
}

CalibrationErrorInternal Calibrate_GetStatus(CalibrationStatus& status) {
  return withEngine(CalErr_NotInitialized,
                    [&](CalibrationEngine& engine) { return engine.getStatus(status); });
}

CalibrationErrorInternal Calibrate_GetLastTargetError(CalibrationErrorInternal& error) {
  return withEngine(CalErr_NotInitialized,
                    [&](CalibrationEngine& engine) { return engine.getLastTargetError(error); });
}

CalibrationErrorInternal Calibrate_GetScore(double& leftMm, double& rightMm) {
  return withEngine(CalErr_NotInitialized,
                    [&](CalibrationEngine& engine) { return engine.getScore(leftMm, rightMm); });
}

CalibrationErrorInternal Calibrate_GetWorstTargetIndex(std::uint32_t& index) {
  return withEngine(CalErr_NotInitialized,
                    [&](CalibrationEngine& engine) { return engine.getWorstTargetIndex(index); });
}

CalibrationErrorInternal Calibrate_FinishCalibration() {
  return withEngine(CalErr_NotInitialized, [&](CalibrationEngine& engine) {
    // The screen size at finish time is stored with the fit; interpolate later scales from it to
    // the size the screen has then.
    const ScreenPixels screen = currentScreenPixels();
    return engine.finish(screen.widthPix, screen.heightPix);
  });
}

void Calibrate_SendImageData(CalibrationImageData data) {
  // A missing engine or a throw stores false, so Calibrate_CalibrationActive reports no
  // calibration in progress after such a frame.
  setCalibrationActive(
      withEngine(false, [&](CalibrationEngine& engine) { return engine.sendImageData(data); }));
}

// Reads the flag stored by the last frame, not the engine, so it takes no lock and needs no
// ownership.
bool Calibrate_CalibrationActive() { return calibrationActive(); }

void Calibrate_UpdateBiasInfo(std::int32_t dxPix, std::int32_t dyPix) {
  // The bias is subtracted in the shared object directly, with no engine involved; without a block
  // the call does nothing.
  if (CCalibration* object = sharedCalibration()) subtractAppliedBias(*object, dxPix, dyPix);
}

void CalibrationBiasEx(std::int32_t dxPix, std::int32_t dyPix) {
  Calibrate_UpdateBiasInfo(dxPix, dyPix);
}

bool Calibrate_CurrentLeftValid() { return appliedValid(Eye::Left); }
bool Calibrate_CurrentRightValid() { return appliedValid(Eye::Right); }
double Calibrate_CurrentLeftScore() { return appliedScore(Eye::Left); }
double Calibrate_CurrentRightScore() { return appliedScore(Eye::Right); }

void InterpolateLeft(double x, double y, std::int32_t& xPix, std::int32_t& yPix) {
  interpolate(Eye::Left, x, y, xPix, yPix);
}

void InterpolateRight(double x, double y, std::int32_t& xPix, std::int32_t& yPix) {
  interpolate(Eye::Right, x, y, xPix, yPix);
}

// Whatever saveAppliedCalibration returns is discarded, and a process without the engine writes
// nothing.
void Calibrate_WriteData(const char* path, std::int32_t tag) {
  withEngine(
      [&](CalibrationEngine& engine) { saveAppliedCalibration(engine, path, tag, recordId()); });
}

void Calibrate_ReadData(const char* path, std::int32_t tag) {
  withEngine([&](CalibrationEngine& engine) {
    // The load result only reaches a client that waits in the request box; when none waits it is
    // dropped.
    answerRequestBox(engine.object(), loadAppliedCalibration(engine, path, tag, recordId()));
  });
}
