// The calibration engine's run: initialisation, target intake and closing, scoring, the
// worst-target ranking, finishing and interpolation through the applied calibration.
#include "CalibrationEngine.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "MedianOfValues.h"
#include "SharedSwitch.h"
#include "WorstTargetRanking.h"

namespace {

// Initial capacity of each eye's sample list; a target that collects more frames grows the list
// past it.
constexpr std::size_t kReservedSamples = 300;
// The score written into both applied records when the applied calibration is invalidated.
constexpr double kInvalidScoreMm = 1000.0;

std::size_t slot(Eye eye) { return static_cast<std::size_t>(eye); }

// Only the counts snapTargetCount produces get a limit. Explicit layouts never call this, so
// resetLocked's 0 stays and no exclusion is allowed.
std::uint32_t exclusionLimitFor(std::uint32_t count) {
  switch (count) {
    case 3:
      return 1;
    case 5:
      return 2;
    case 9:
      return 3;
    case 16:
      return 6;
    default:
      return 0;
  }
}

// A frame's eye vector is taken when the eye was found and both coordinates are numbers: a NaN
// or an infinity (a glint distance of 0) has no place on the screen and would make the samples
// unsortable.
bool usableSample(const CalibrationEyeSample& eye) {
  return switchIsOn(eye.valid) && std::isfinite(eye.x) && std::isfinite(eye.y);
}

void eraseAll(std::vector<std::uint32_t>& list, std::uint32_t value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

bool contains(const std::vector<std::uint32_t>& list, std::uint32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

CalibrationEngine::CalibrationEngine(CCalibration& object, CalibrationEnvironment environment)
    : object_(object), environment_(std::move(environment)) {
  // Generation and request box are read before the memset wipes the object, so they can be carried
  // over.
  const std::uint32_t previousGeneration = object.generation;
  const CalibrationRequestBox previousBox = object.requestBox;
  // Clears every field, applied records included, so a new engine starts from zero whatever an
  // earlier owner left.
  std::memset(static_cast<void*>(&object), 0, sizeof object);
  object.displayWidthMm = environment_.displayWidthMm;
  object.displayHeightMm = environment_.displayHeightMm;
  CalibrationRequestBox& box = object.requestBox;
  box.displayWidthMm = environment_.displayWidthMm;
  box.displayHeightMm = environment_.displayHeightMm;
  // Only the old box's duration, screen size and command survive; the display sizes come from the
  // environment.
  box.targetDurationMs = previousBox.targetDurationMs;
  box.screenWidthPix = previousBox.screenWidthPix;
  box.screenHeightPix = previousBox.screenHeightPix;
  box.command = previousBox.command;
  // Bumping the generation tells an engine built earlier over the same object that it no longer
  // owns it (see ownedByThisProcess).
  generation_ = previousGeneration + 1;
  ownerPid_ = static_cast<std::int32_t>(::getpid());
  // The owner identity is written last, after the reset fields.
  storeShared(object.generation, generation_);
  storeShared(object.ownerPid, ownerPid_);
}

bool CalibrationEngine::ownedByThisProcess() const {
  // Three checks: this engine's pid is still the running process, so a forked child fails; the
  // shared pid matches the one this engine wrote; and so does the shared generation.
  return ownerPid_ == static_cast<std::int32_t>(::getpid()) &&
         loadShared(object_.ownerPid) == ownerPid_ && loadShared(object_.generation) == generation_;
}

std::uint32_t CalibrationEngine::snapTargetCount(std::uint32_t count) {
  // E.g. 0 to 3 give 3, 4 and 5 give 5, 6 to 9 give 9, and anything above 9, such as 12, gives 16.
  if (count < 4) return 3;
  if (count <= 5) return 5;
  if (count <= 9) return 9;
  return 16;
}

std::uint32_t CalibrationEngine::targetCountOfStyle(CalibrationStyle style) {
  // Any style other than five- or nine-point gives 16.
  if (style == CalStyle_FivePoint) return 5;
  if (style == CalStyle_NinePoint) return 9;
  return 16;
}

// ---- Initialisation and reset ---------------------------------------------------------------

void CalibrationEngine::resetLocked() {
  // The applied records and fits are left alone, so a reset never changes the calibration in use;
  // the layout and working fits are rebuilt at the next initialisation.
  object_.working[0].valid = false;
  object_.working[1].valid = false;
  object_.busy = false;
  for (std::size_t e = 0; e < 2; ++e) {
    targetVectors_[e].clear();
    samples_[e].clear();
  }
  excluded_.clear();
  toDo_.clear();
  calibrated_.clear();
  object_.leftEnabled = false;
  object_.rightEnabled = false;
  object_.initialised = false;
  object_.exclusionLimit = 0;
  object_.status = CalStatus_None;
  object_.lastTargetError = CalErr_Ok;
  object_.currentIndex = 0;
  object_.lastCalibratedIndex = 0;
  object_.targetStartMs = 0.0;
  object_.targetDurationMs = 0.0;
}

CalibrationErrorInternal CalibrationEngine::initializeGrid(bool left, bool right,
                                                           std::uint32_t count,
                                                           std::uint32_t marginPix,
                                                           double displayWidthMm,
                                                           double displayHeightMm) {
  std::lock_guard<std::mutex> guard(lock_);
  return initializeLocked(left, right, true, count, marginPix, nullptr, displayWidthMm,
                          displayHeightMm);
}

CalibrationErrorInternal CalibrationEngine::initializeTargets(bool left, bool right,
                                                              std::uint32_t count,
                                                              const LPoint* targets,
                                                              double displayWidthMm,
                                                              double displayHeightMm) {
  std::lock_guard<std::mutex> guard(lock_);
  return initializeLocked(left, right, false, count, 0, targets, displayWidthMm, displayHeightMm);
}

CalibrationErrorInternal CalibrationEngine::initializeLocked(
    bool left, bool right, bool grid, std::uint32_t count, std::uint32_t marginPix,
    const LPoint* targets, double displayWidthMm, double displayHeightMm) {
  // Reset first, so every early return below leaves the engine uninitialised with no targets.
  resetLocked();
  const LPoint screen = environment_.screenSizePix();
  if (!left && !right) return CalErr_NoEyeSelected;

  // The layout and the fits use the full screen rectangle from the origin.
  const PixelRect rect{0, 0, screen.x, screen.y};
  bool laidOut = false;
  if (grid) {
    count = snapTargetCount(count);
    object_.exclusionLimit = exclusionLimitFor(count);
    laidOut = layout_.layoutGrid(count, marginPix, rect);
  } else {
    laidOut = layout_.layoutExplicit(count, targets, rect);
  }
  if (!laidOut) {
    // This second reset also clears the exclusion limit set above.
    resetLocked();
    return CalErr_BadTargetIndex;
  }

  object_.leftEnabled = left;
  object_.rightEnabled = right;
  for (const Eye eye : {Eye::Left, Eye::Right}) {
    // A disabled eye's fit is not set up here, but its vector list is still sized, so indices stay
    // valid for both eyes.
    if (enabled(eye)) workingFit_[slot(eye)].setUp(count, rect, layout_.relative());
    targetVectors_[slot(eye)].assign(count, EyeVector{});
    samples_[slot(eye)].reserve(kReservedSamples);
  }
  toDo_.resize(count);
  // Targets are offered in layout order, 0 first.
  for (std::uint32_t i = 0; i < count; ++i) toDo_[i] = i;
  object_.currentIndex = 0;
  // These sizes, not the environment's, turn pixel errors into millimetres when scoring.
  object_.displayWidthMm = displayWidthMm;
  object_.displayHeightMm = displayHeightMm;
  object_.initialised = true;
  object_.status = CalStatus_Ready;
  return CalErr_Ok;
}

void CalibrationEngine::uninitialize() {
  std::lock_guard<std::mutex> guard(lock_);
  resetLocked();
}

// ---- Targets ----------------------------------------------------------------------------------

CalibrationErrorInternal CalibrationEngine::getNumTargets(std::uint32_t& count) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!isInitialised()) return CalErr_NotInitialized;
  count = layout_.count();
  return CalErr_Ok;
}

bool CalibrationEngine::getNextTargetPosition(std::uint32_t index, std::int32_t& x,
                                              std::int32_t& y) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!isInitialised() || index >= layout_.count()) return false;
  // Gives the absolute position shown on screen, not the centre-relative one used for fitting.
  x = layout_.absolute()[index].x;
  y = layout_.absolute()[index].y;
  return true;
}

CalibrationErrorInternal CalibrationEngine::getTargetPosition(std::uint32_t index, std::int32_t& x,
                                                              std::int32_t& y) {
  std::lock_guard<std::mutex> guard(lock_);
  // Outputs are zeroed first, so a caller that ignores the error reads (0, 0).
  x = 0;
  y = 0;
  if (!isInitialised()) return CalErr_NotInitialized;
  if (index >= layout_.count()) return CalErr_BadTargetIndex;
  x = layout_.absolute()[index].x;
  y = layout_.absolute()[index].y;
  return CalErr_Ok;
}

bool CalibrationEngine::getNextUncalibratedTargetIndex(std::uint32_t& index) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!isInitialised() || toDo_.empty()) return false;
  index = toDo_.front();
  return true;
}

CalibrationErrorInternal CalibrationEngine::setTargetPrepped(std::uint32_t index) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!isInitialised()) return CalErr_NotInitialized;
  if (index >= layout_.count()) return CalErr_BadTargetIndex;
  // While prepped, takeFrame already collects samples, and calibrateTarget keeps them for this
  // index.
  object_.currentIndex = index;
  object_.status = CalStatus_TargetPrepped;
  return CalErr_Ok;
}

CalibrationErrorInternal CalibrationEngine::calibrateTarget(std::uint32_t index,
                                                            double durationMs) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!isInitialised()) return CalErr_NotInitialized;
  if (index >= layout_.count()) return CalErr_BadTargetIndex;
  // A target of no sensible length would never end (NaN) or end before it began.
  if (!std::isfinite(durationMs) || durationMs < 0.0) return CalErr_RequestFailed;
  if (object_.status == CalStatus_TargetPrepped && index != object_.currentIndex) {
    return CalErr_TargetNotPrepped;
  }
  // Without a prep, samples left from an earlier target are dropped, so the median uses only this
  // target's frames.
  if (object_.status != CalStatus_TargetPrepped) {
    samples_[0].clear();
    samples_[1].clear();
  }
  // E.g. start 1000 ms and duration 1500 ms close the target at the first frame later than 2500
  // ms; a duration of 0 closes it at the first frame after the start.
  object_.targetStartMs = environment_.nowMs();
  object_.currentIndex = index;
  object_.targetDurationMs = durationMs;
  object_.status = CalStatus_Calibrating;
  return CalErr_Ok;
}

CalibrationErrorInternal CalibrationEngine::excludeTarget(std::uint32_t index) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!isInitialised()) return CalErr_NotInitialized;
  // An index beyond the targets would use up an exclusion and exclude nothing.
  if (index >= layout_.count()) return CalErr_BadTargetIndex;
  // E.g. 5 targets allow 2: the first call returns Ok, the second LastExclusion and a third
  // NoMoreExclusions. With a limit of 0, every call stops here.
  if (excluded_.size() >= object_.exclusionLimit) return CalErr_NoMoreExclusions;
  excluded_.push_back(index);
  // The target leaves both lists, so it neither waits to be done nor counts as fitted.
  eraseAll(toDo_, index);
  eraseAll(calibrated_, index);
  // Any target being prepped or calibrated is abandoned.
  object_.status = CalStatus_Ready;
  return excluded_.size() >= object_.exclusionLimit ? CalErr_LastExclusion : CalErr_Ok;
}

CalibrationErrorInternal CalibrationEngine::excludeAvailable(bool& available) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!isInitialised()) return CalErr_NotInitialized;
  available = excluded_.size() < object_.exclusionLimit;
  return CalErr_Ok;
}

CalibrationErrorInternal CalibrationEngine::getStatus(CalibrationStatus& status) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!isInitialised()) return CalErr_NotInitialized;
  status = static_cast<CalibrationStatus>(object_.status);
  return CalErr_Ok;
}

CalibrationErrorInternal CalibrationEngine::getLastTargetError(CalibrationErrorInternal& error) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!isInitialised()) return CalErr_NotInitialized;
  error = static_cast<CalibrationErrorInternal>(object_.lastTargetError);
  return CalErr_Ok;
}

// ---- Frame intake -----------------------------------------------------------------------------

bool CalibrationEngine::sendImageData(const CalibrationImageData& data) {
  // The frame is taken under the lock first; the request box is then served with the state that
  // frame left.
  const bool busy = takeFrame(data);
  serveRequestBox();
  return busy;
}

bool CalibrationEngine::takeFrame(const CalibrationImageData& data) {
  std::lock_guard<std::mutex> guard(lock_);
  const std::int32_t status = object_.status;
  // Samples are gathered while prepped as well as while calibrating; in any other state the
  // frame's eye data is ignored.
  if (status == CalStatus_TargetPrepped || status == CalStatus_Calibrating) {
    object_.busy = true;
    if (usableSample(data.left)) samples_[0].push_back({data.left.x, data.left.y});
    if (usableSample(data.right)) samples_[1].push_back({data.right.x, data.right.y});
  }
  // Uses the status read before this frame, so only a target already calibrating closes, and this
  // frame's sample is in its median.
  if (status == CalStatus_Calibrating &&
      environment_.nowMs() - object_.targetStartMs > object_.targetDurationMs) {
    closeTargetLocked();
  }
  const std::int32_t now = object_.status;
  // Also busy when ready with targets still to do, so the caller knows more targets follow.
  object_.busy = now == CalStatus_TargetPrepped || now == CalStatus_Calibrating ||
                 (now == CalStatus_Ready && !toDo_.empty());
  return object_.busy;
}

void CalibrationEngine::closeTargetLocked() {
  const bool left = enabled(Eye::Left), right = enabled(Eye::Right);
  const bool noLeft = samples_[0].empty(), noRight = samples_[1].empty();
  CalibrationErrorInternal error = CalErr_Ok;
  // An enabled eye with no samples fails the whole target; a disabled eye's samples are never
  // looked at.
  if (left && noLeft && right && noRight) {
    error = CalErr_NoEyeData;
  } else if (left && noLeft) {
    error = CalErr_NoLeftEyeData;
  } else if (right && noRight) {
    error = CalErr_NoRightEyeData;
  } else {
    for (const Eye eye : {Eye::Left, Eye::Right}) {
      // Each enabled eye stores the median of its samples as this target's vector.
      if (enabled(eye)) storeEyeVectorLocked(eye, medianOfValues(samples_[slot(eye)]));
    }
    const std::uint32_t index = object_.currentIndex;
    eraseAll(toDo_, index);
    // Recalibrating an excluded target reinstates it and gives its exclusion back.
    eraseAll(excluded_, index);
    // The list is kept free of duplicates, so a redo does not add the target twice.
    if (!isCalibrated(index)) calibrated_.push_back(index);
    object_.lastCalibratedIndex = index;
  }
  object_.lastTargetError = error;
  object_.status = error == CalErr_Ok ? CalStatus_Ready : CalStatus_TargetFailed;
}

// A redo (nothing left to do) keeps the target's old vector when the new one would raise the
// eye's score. The current index lies in the shared block, where another process may have
// changed it; one beyond the targets stores nothing.
void CalibrationEngine::storeEyeVectorLocked(Eye eye, EyeVector median) {
  std::vector<EyeVector>& vectors = targetVectors_[slot(eye)];
  if (object_.currentIndex >= vectors.size()) return;
  EyeVector& stored = vectors[object_.currentIndex];
  // While targets remain there is no complete score to compare against, so the median is taken as
  // is.
  if (!toDo_.empty()) {
    stored = median;
    return;
  }
  const EyeVector old = stored;
  // Each score call refits the working fit, so afterwards the fit holds the coefficients of the
  // last scoring, made with the new vector.
  const double oldScore = scoreLocked(eye);
  stored = median;
  const double newScore = scoreLocked(eye);
  // A tie keeps the new vector; e.g. an old score of 2.1 mm against a new 2.4 mm restores the old
  // one.
  if (newScore > oldScore) stored = old;
}

// ---- Scoring ----------------------------------------------------------------------------------

bool CalibrationEngine::enabled(Eye eye) const {
  return switchIsOn(eye == Eye::Left ? object_.leftEnabled : object_.rightEnabled);
}

bool CalibrationEngine::isInitialised() const { return switchIsOn(object_.initialised); }

bool CalibrationEngine::isExcluded(std::uint32_t index) const { return contains(excluded_, index); }

bool CalibrationEngine::isCalibrated(std::uint32_t index) const {
  return contains(calibrated_, index);
}

// The targets the fit learns from: those with a measured eye vector that the user kept. An
// excluded target's vector is a failed or rejected measurement (or still zero), and a target
// never calibrated has no vector at all; either would pull the mapping toward a wrong point.
std::vector<std::uint32_t> CalibrationEngine::fittedTargets() const {
  std::vector<std::uint32_t> targets;
  for (std::uint32_t i = 0; i < layout_.count(); ++i) {
    if (isCalibrated(i) && !isExcluded(i)) targets.push_back(i);
  }
  return targets;
}

std::vector<double> CalibrationEngine::perTargetErrorsLocked(Eye eye) {
  CLeastSquares& fit = workingFit_[slot(eye)];
  const std::vector<EyeVector>& vectors = targetVectors_[slot(eye)];
  // A system that cannot be solved keeps the fit's previous coefficients, and errors are then
  // measured against those.
  if (fit.isSetUp()) fit.fitTargets(vectors, fittedTargets());

  const LPoint screen = environment_.screenSizePix();
  // E.g. 530 mm over 1920 pixels is about 0.276 mm per pixel; a zero-sized screen gives NaN, which
  // ends as infinity below.
  const double mmPerPixX = screen.x > 0 ? object_.displayWidthMm / screen.x : NAN;
  const double mmPerPixY = screen.y > 0 ? object_.displayHeightMm / screen.y : NAN;
  // Every target gets an entry, excluded and uncalibrated ones included; callers decide which ones
  // count.
  std::vector<double> errors(layout_.count(), 0.0);
  for (std::uint32_t i = 0; i < errors.size(); ++i) {
    std::optional<LPoint> estimate = LPoint{0, 0};
    // A fit that is not set up estimates (0, 0), so the error is the target's distance from the
    // origin.
    if (fit.isSetUp() && i < vectors.size()) estimate = fit.screenPosition(vectors[i]);
    const LPoint target = layout_.absolute()[i];
    double error = std::numeric_limits<double>::infinity();
    // A non-finite estimate leaves the error at infinity.
    if (estimate) {
      error = std::hypot((static_cast<double>(target.x) - estimate->x) * mmPerPixX,
                         (static_cast<double>(target.y) - estimate->y) * mmPerPixY);
    }
    // A target whose error cannot be measured counts as infinitely far off.
    errors[i] = std::isnan(error) ? std::numeric_limits<double>::infinity() : error;
  }
  return errors;
}

double CalibrationEngine::scoreLocked(Eye eye) {
  std::vector<double> errors = perTargetErrorsLocked(eye);
  for (const std::uint32_t index : excluded_) {
    // Excluded targets are zeroed rather than removed, so they cannot be the maximum while indices
    // still line up.
    if (index < errors.size()) errors[index] = 0.0;
  }
  // The score is the worst remaining target, so one unmeasurable target makes it infinite.
  return errors.empty() ? 0.0 : *std::max_element(errors.begin(), errors.end());
}

CalibrationErrorInternal CalibrationEngine::getScore(double& leftMm, double& rightMm) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!isInitialised()) return CalErr_NotInitialized;
  // Scores need every target closed or excluded.
  if (!toDo_.empty()) return CalErr_TargetsRemaining;
  leftMm = enabled(Eye::Left) ? scoreLocked(Eye::Left) : 0.0;
  rightMm = enabled(Eye::Right) ? scoreLocked(Eye::Right) : 0.0;
  return CalErr_Ok;
}

// Ranks the targets that are not excluded from the largest error down, both enabled eyes
// together; targets with equal errors keep only the first one met. When the ranking holds only
// the target to pass over, that target is the answer; an empty ranking (no target left) answers
// 12 and leaves `index` alone.
CalibrationErrorInternal CalibrationEngine::getWorstTargetIndex(std::uint32_t& index) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!isInitialised()) return CalErr_NotInitialized;
  if (!toDo_.empty()) return CalErr_TargetsRemaining;
  // The excluded list is sorted in place, so it stays ascending for later calls too.
  std::sort(excluded_.begin(), excluded_.end());
  std::vector<std::vector<double>> errorsByEye;
  for (const Eye eye : {Eye::Left, Eye::Right}) {
    // Disabled eyes add no row, so the ranking uses only the enabled ones.
    if (enabled(eye)) errorsByEye.push_back(perTargetErrorsLocked(eye));
  }
  const std::vector<std::uint32_t> ranking = rankWorstTargets(errorsByEye, excluded_);
  if (ranking.empty()) return CalErr_NoTargetsRemaining;
  // `index` is both the target to pass over and the result.
  index = chooseWorstTarget(ranking, index);
  return CalErr_Ok;
}

// ---- Finishing and the applied calibration ----------------------------------------------------

CalibrationErrorInternal CalibrationEngine::finish(std::int32_t screenWidthPix,
                                                   std::int32_t screenHeightPix) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!isInitialised()) return CalErr_NotInitialized;
  if (!toDo_.empty()) return CalErr_TargetsRemaining;
  // A calibration finished for no screen would map every gaze to the origin, and be saved so.
  if (screenWidthPix <= 0 || screenHeightPix <= 0) return CalErr_RequestFailed;
  for (const Eye eye : {Eye::Left, Eye::Right}) {
    if (!enabled(eye)) continue;
    // A disabled eye's working and applied records keep what they held.
    EyeCalibrationRecord& working = object_.working[slot(eye)];
    working.excludedCount = static_cast<std::int32_t>(excluded_.size());
    working.valid = true;
    // Scoring refits the working fit, so the copy below carries the coefficients of this final
    // fit.
    working.scoreMm = scoreLocked(eye);
    working.screenWidthPix = screenWidthPix;
    working.screenHeightPix = screenHeightPix;

    const CLeastSquares& fit = workingFit_[slot(eye)];
    EyeCalibrationRecord& applied = object_.applied[slot(eye)];
    storeShared(applied.valid, true);
    applied.excludedCount = working.excludedCount;
    storeShared(applied.scoreMm, working.scoreMm);
    applied.screenWidthPix = screenWidthPix;
    applied.screenHeightPix = screenHeightPix;
    storeShared(applied.biasXPix, fit.biasX());
    storeShared(applied.biasYPix, fit.biasY());
    // The engine keeps its own copy of the fit; the shared block holds only the record fields and
    // the bias.
    appliedFit_[slot(eye)] = fit;
  }
  // Resetting ends the run: the engine is uninitialised and the next calibration needs a new
  // initialisation.
  resetLocked();
  return CalErr_Ok;
}

LPoint CalibrationEngine::interpolate(Eye eye, double x, double y) {
  // The screen size is read before the lock is taken.
  const LPoint screen = environment_.screenSizePix();
  std::lock_guard<std::mutex> guard(lock_);
  const EyeCalibrationRecord& applied = object_.applied[slot(eye)];
  // An applied record without a screen size maps every gaze to (0, 0).
  if (applied.screenWidthPix <= 0 || applied.screenHeightPix <= 0) return {0, 0};
  CLeastSquares& fit = appliedFit_[slot(eye)];
  // The bias is reloaded from the shared record on every call, so a bias written there after
  // finishing takes effect.
  fit.setBias(loadShared(applied.biasXPix), loadShared(applied.biasYPix));
  const std::optional<LPoint> position = fit.screenPosition({x, y});
  if (!position) return {0, 0};
  // Rescales from the screen the calibration was finished on to the current one; e.g. finished at
  // 1920 wide and now 3840 wide, x = 500 becomes 1000.
  const double scaleX = static_cast<double>(screen.x) / applied.screenWidthPix;
  const double scaleY = static_cast<double>(screen.y) / applied.screenHeightPix;
  const auto sx = truncateToPixel(position->x * scaleX);
  const auto sy = truncateToPixel(position->y * scaleY);
  // A product too large for a pixel also maps to (0, 0).
  if (!sx || !sy) return {0, 0};
  return {*sx, *sy};
}

CalibrationPair CalibrationEngine::appliedCalibration() {
  std::lock_guard<std::mutex> guard(lock_);
  CalibrationPair pair;
  for (const Eye eye : {Eye::Left, Eye::Right}) {
    const EyeCalibrationRecord& applied = object_.applied[slot(eye)];
    EyeCalibration& out = eye == Eye::Left ? pair.left : pair.right;
    out.valid = switchIsOn(applied.valid);
    out.excludedCount = applied.excludedCount;
    out.scoreMm = loadShared(applied.scoreMm);
    out.screenWidthPix = applied.screenWidthPix;
    out.screenHeightPix = applied.screenHeightPix;
    // The copy takes its bias from the shared record, which may differ from the bias held in the
    // engine's own fit.
    out.fit = appliedFit_[slot(eye)];
    out.fit.setBias(loadShared(applied.biasXPix), loadShared(applied.biasYPix));
  }
  return pair;
}

void CalibrationEngine::applyCalibration(const CalibrationPair& pair) {
  std::lock_guard<std::mutex> guard(lock_);
  for (const Eye eye : {Eye::Left, Eye::Right}) {
    const EyeCalibration& in = eye == Eye::Left ? pair.left : pair.right;
    EyeCalibrationRecord& applied = object_.applied[slot(eye)];
    // Mirrors appliedCalibration: the record fields and bias go to the shared block, and the fit
    // to the engine.
    storeShared(applied.valid, in.valid);
    applied.excludedCount = in.excludedCount;
    storeShared(applied.scoreMm, in.scoreMm);
    applied.screenWidthPix = in.screenWidthPix;
    applied.screenHeightPix = in.screenHeightPix;
    storeShared(applied.biasXPix, in.fit.biasX());
    storeShared(applied.biasYPix, in.fit.biasY());
    appliedFit_[slot(eye)] = in.fit;
  }
}

void CalibrationEngine::invalidateAppliedCalibration() {
  std::lock_guard<std::mutex> guard(lock_);
  for (EyeCalibrationRecord& applied : object_.applied) {
    // The applied fits are not touched; only the records and the origin change.
    storeShared(applied.valid, false);
    storeShared(applied.scoreMm, kInvalidScoreMm);
    applied.excludedCount = 0;
    // A width and height of 1, not 0, keep interpolate past its zero-size check.
    applied.screenWidthPix = 1;
    applied.screenHeightPix = 1;
  }
  appliedOrigin_.clear();
}

std::string CalibrationEngine::appliedOrigin() {
  std::lock_guard<std::mutex> guard(lock_);
  // Returned by value, so the copy is made under the lock.
  return appliedOrigin_;
}

void CalibrationEngine::setAppliedOrigin(std::string origin) {
  std::lock_guard<std::mutex> guard(lock_);
  appliedOrigin_ = std::move(origin);
}
