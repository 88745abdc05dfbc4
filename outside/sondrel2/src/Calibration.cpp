// One calibration of the device library: collection, fit, bias and scores.
#include "Calibration.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "TargetLayout.h"

namespace sondrel2 {
namespace {

constexpr int kMaxDurationMs = 60000;
// The eyes need this long to land on a target; collection starts after it (or after a third of
// a shorter collection).
constexpr double kSettleMs = 300;
// Eyes rest where they stay within this distance of their mean, in eye-vector units, and have
// moved on after this many frames in a row further away.
constexpr double kRestRadius = 0.06;
constexpr int kFramesToMoveOn = 3;
// A rest shorter than this (or than a shorter collection's time after settling) is no rest: a
// collection that ends with one measures nothing.
constexpr double kMinRestMs = 250;
// Samples further than this many robust standard deviations from where the eye rested are the
// user looking elsewhere (or a bad measurement) and are not used.
constexpr double kInlierSigmas = 3.0;
// The smallest spread taken for the robust standard deviation, in eye-vector units.
constexpr double kMinSpread = 0.004;
// A target needs inliers in at least this share of the frames sampled, and at least kMinSamples.
constexpr double kMinInlierShare = 0.3;
constexpr int kMinSamples = 3;

// Takes the values by copy because std::nth_element reorders them; callers must pass at least one.
// For an even count it averages the middle element with the largest of the lower half: {4, 1, 3,
// 2} has middle index 2, nth_element puts 3 there, the lower half holds 1 and 2, and the result is
// (2 + 3) / 2 = 2.5.
double median(std::vector<double> values) {
  std::size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + middle, values.end());
  double upper = values[middle];
  if (values.size() % 2 == 1) return upper;
  double lower = *std::max_element(values.begin(), values.begin() + middle);
  return (lower + upper) / 2;
}

// Where the eye rested during a collection: the mean of the samples near the median; nullopt
// when too few samples agree.
std::optional<TargetEyeData> restingVector(const std::vector<Vec2>& vectors, int framesSampled) {
  if (vectors.empty()) return std::nullopt;
  std::vector<double> xs, ys;
  for (const Vec2& v : vectors) {
    xs.push_back(v.x);
    ys.push_back(v.y);
  }
  // The centre is the median of each axis, so a few samples taken while the user looked away do
  // not pull it as a mean would.
  Vec2 centre{median(xs), median(ys)};
  std::vector<double> distances;
  for (const Vec2& v : vectors) distances.push_back(std::hypot(v.x - centre.x, v.y - centre.y));
  // 1.4826 is the usual factor that scales a median deviation to a standard deviation for normally
  // spread data. Example: a median distance of 0.01 gives sigma 0.014826 and an inlier radius of
  // about 0.0445; the kMinSpread floor keeps a very still eye from shrinking the radius below
  // 0.012.
  double sigma = std::max(1.4826 * median(distances), kMinSpread);
  TargetEyeData result;
  for (const Vec2& v : vectors) {
    if (std::hypot(v.x - centre.x, v.y - centre.y) > kInlierSigmas * sigma) continue;
    result.meanEyeVector.x += v.x;
    result.meanEyeVector.y += v.y;
    ++result.sampleCount;
  }
  // The bar scales with framesSampled, not with the vectors kept: 20 frames need max(3, ceil(6)) =
  // 6 inliers, 5 frames need max(3, ceil(1.5)) = 3. sampleCount is therefore at least 3 below, so
  // the division never is by zero.
  int needed = std::max(kMinSamples, static_cast<int>(std::ceil(kMinInlierShare * framesSampled)));
  if (result.sampleCount < needed) return std::nullopt;
  result.meanEyeVector.x /= result.sampleCount;
  result.meanEyeVector.y /= result.sampleCount;
  return result;
}

// A target is DONE only with data for both eyes; with left-eye data alone the status names the
// right eye as missing, and the other way round.
int statusFor(const TargetData& target) {
  bool left = target.eye[Sondrel_EYE_LEFT].sampleCount > 0;
  bool right = target.eye[Sondrel_EYE_RIGHT].sampleCount > 0;
  if (left && right) return Sondrel_TARGET_DONE;
  if (right) return Sondrel_TARGET_LEFT_EYE_MISSING;
  if (left) return Sondrel_TARGET_RIGHT_EYE_MISSING;
  return Sondrel_TARGET_NO_EYE;
}

// Each target with data for this eye gives one sample pairing its mean eye vector with the
// target's position in percent; whether those suffice is left to EyeFit::fit.
std::optional<EyeFit> fitEye(const CalibrationData& data, int eye) {
  std::vector<FitSample> samples;
  for (const TargetData& target : data.targets) {
    if (target.eye[eye].sampleCount == 0) continue;
    samples.push_back(
        {target.eye[eye].meanEyeVector, {target.target.xPercent, target.target.yPercent}});
  }
  return EyeFit::fit(samples);
}

// Keeps kind and the target positions, so the run stays initialized and can be collected again.
void clearEyeData(CalibrationData& data) {
  for (TargetData& target : data.targets) {
    target.status = Sondrel_TARGET_NO_EYE;
    target.eye[0] = {};
    target.eye[1] = {};
  }
}

}  // namespace

// run_ takes a copy before loaded is moved into fitted_. runChangedSinceFinalize_ stays false, so
// scores of a loaded calibration with a fit come from its saved data and mapping; deviceId_ stays
// 0.
Calibration::Calibration(CalibrationData loaded) {
  run_ = loaded;
  if (!loaded.mapping.empty()) fitted_ = std::move(loaded);
}

// The collection is not copied, so a target the source is collecting for goes back to NO_EYE in
// the copy; its eye data were already cleared when that collection began.
std::unique_ptr<Calibration> Calibration::clone() const {
  std::lock_guard lock(mutex_);
  auto copy = std::make_unique<Calibration>();
  copy->deviceId_ = deviceId_;
  copy->run_ = run_;
  copy->fitted_ = fitted_;
  copy->runChangedSinceFinalize_ = runChangedSinceFinalize_;
  for (TargetData& target : copy->run_.targets) {
    if (target.status == Sondrel_TARGET_CALIBRATING) target.status = Sondrel_TARGET_NO_EYE;
  }
  return copy;
}

int Calibration::initialize(int deviceId, int kind) {
  auto layout = targetLayout(kind);
  if (!layout) return Sondrel_ERROR_INVALID_ARGUMENT;
  std::lock_guard lock(mutex_);
  // A running collection is dropped unfinished, and waitUntilCollected callers are woken to see
  // that none runs.
  collection_.reset();
  collected_.notify_all();
  deviceId_ = deviceId;
  run_ = CalibrationData{};
  run_.kind = kind;
  for (const SondrelCalibrationTarget& target : *layout) {
    TargetData data;
    data.target = target;
    run_.targets.push_back(data);
  }
  runChangedSinceFinalize_ = true;
  return Sondrel_ERROR_OK;
}

int Calibration::deviceId() const {
  std::lock_guard lock(mutex_);
  return deviceId_;
}

bool Calibration::isInitialized() const {
  std::lock_guard lock(mutex_);
  return run_.kind >= 0;
}

std::vector<SondrelCalibrationTarget> Calibration::targets() const {
  std::lock_guard lock(mutex_);
  std::vector<SondrelCalibrationTarget> result;
  for (const TargetData& target : run_.targets) result.push_back(target.target);
  return result;
}

int Calibration::targetIndexLocked(int targetId) const {
  for (std::size_t i = 0; i < run_.targets.size(); ++i) {
    if (run_.targets[i].target.id == targetId) return static_cast<int>(i);
  }
  return -1;
}

// Checks run in this order, so an uninitialized calibration reports 12 even for a bad target or
// duration.
int Calibration::beginCollection(int targetId, double nowMs, int durationMs) {
  std::lock_guard lock(mutex_);
  if (run_.kind < 0) return Sondrel_ERROR_CALIBRATION_NOT_INITIALIZED;
  int index = targetIndexLocked(targetId);
  if (index < 0) return Sondrel_ERROR_INVALID_TARGET_ID;
  if (durationMs < 1 || durationMs > kMaxDurationMs) return Sondrel_ERROR_INVALID_DURATION;
  // A running collection is finished with what it has, giving its target a status, rather than
  // dropped.
  if (collection_) finishCollectionLocked();
  // Settling takes 300 ms or a third of the duration, whichever is shorter: 3000 ms settles at now
  // + 300, 600 ms at now + 200.
  Collection collection{.targetIndex = index,
                        .settledMs = nowMs + std::min(kSettleMs, durationMs / 3.0),
                        .endMs = nowMs + durationMs,
                        .lastFrameMs = nowMs,
                        .rest = EyeRest(kRestRadius, kFramesToMoveOn)};
  collection_ = std::move(collection);
  // Old data are cleared now, so status and score show nothing for this target until the
  // collection finishes.
  TargetData& target = run_.targets[index];
  target.status = Sondrel_TARGET_CALIBRATING;
  target.eye[0] = {};
  target.eye[1] = {};
  runChangedSinceFinalize_ = true;
  return Sondrel_ERROR_OK;
}

// Frames before settledMs are ignored yet report a running collection; only counted frames move
// lastFrameMs, which finishCollectionLocked uses to measure the rest.
bool Calibration::onFrame(double timeMs, const EyeMeasurement& left, const EyeMeasurement& right) {
  std::lock_guard lock(mutex_);
  if (!collection_) return false;
  if (timeMs < collection_->settledMs) return true;
  Collection& c = *collection_;
  c.lastFrameMs = timeMs;
  c.rest.add(timeMs, left.eyeVector(), right.eyeVector());
  // Example: begun at 0 for 2000 ms and settled at 300, restSpanMs is 1700. Eyes resting since 400
  // finish at 2100; eyes that came to rest at 3500 would need 5200 but stop at 5000, the end plus
  // kRestWaitMs; eyes not resting stop at 2000.
  const double restSpanMs = c.endMs - c.settledMs;
  const bool done = c.rest.resting()
                        ? timeMs - c.rest.sinceMs() >= restSpanMs || timeMs >= c.endMs + kRestWaitMs
                        : timeMs >= c.endMs;
  if (!done) return true;
  finishCollectionLocked();
  return false;
}

void Calibration::finishCollectionLocked() {
  if (!collection_) return;
  const Collection& c = *collection_;
  TargetData& target = run_.targets[c.targetIndex];
  // The rest must last 250 ms, or the whole span after settling when shorter: a 300 ms collection
  // settles after 100 ms and needs 200 ms. Eyes not resting at the last counted frame, or resting
  // too briefly, give both eyes empty data and the target NO_EYE.
  const double minRestMs = std::min(kMinRestMs, c.endMs - c.settledMs);
  const bool rested = c.rest.resting() && c.lastFrameMs - c.rest.sinceMs() >= minRestMs;
  for (int eye = 0; eye < 2; ++eye) {
    auto rest = rested ? restingVector(c.rest.vectors(eye), c.rest.frames()) : std::nullopt;
    target.eye[eye] = rest.value_or(TargetEyeData{});
  }
  target.status = statusFor(target);
  collection_.reset();
  // Waiters are woken after collection_ is cleared, which their predicate checks.
  collected_.notify_all();
}

void Calibration::endCollection() {
  std::lock_guard lock(mutex_);
  finishCollectionLocked();
}

bool Calibration::waitUntilCollected(int timeoutMs) {
  std::unique_lock lock(mutex_);
  return collected_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [this] { return !collection_.has_value(); });
}

bool Calibration::isCollecting() const {
  std::lock_guard lock(mutex_);
  return collection_.has_value();
}

int Calibration::status(int targetId, int* status) const {
  std::lock_guard lock(mutex_);
  if (run_.kind < 0) return Sondrel_ERROR_CALIBRATION_NOT_INITIALIZED;
  int index = targetIndexLocked(targetId);
  if (index < 0) return Sondrel_ERROR_INVALID_TARGET_ID;
  *status = run_.targets[index].status;
  return Sondrel_ERROR_OK;
}

// Right after finalize, with the run unchanged, scoring uses the fitted mapping and the bias added
// to it. Otherwise it fits the given data afresh, so scores can be read before finalize; nullopt
// when neither eye fits.
std::optional<GazeMapping> Calibration::scoringMappingLocked(const CalibrationData& data) const {
  if (!runChangedSinceFinalize_ && fitted_) return fitted_->mapping;
  GazeMapping provisional;
  provisional.fit[0] = fitEye(data, 0);
  provisional.fit[1] = fitEye(data, 1);
  if (provisional.empty()) return std::nullopt;
  return provisional;
}

// *score is zeroed before any check, so a failing call leaves zeros.
int Calibration::score(int targetId, int eye, SondrelCalibrationScore* score) const {
  *score = {};
  if (eye != Sondrel_EYE_LEFT && eye != Sondrel_EYE_RIGHT) return Sondrel_ERROR_INVALID_ARGUMENT;
  std::lock_guard lock(mutex_);
  if (run_.kind < 0) return Sondrel_ERROR_CALIBRATION_NOT_INITIALIZED;
  int index = targetIndexLocked(targetId);
  if (index < 0) return Sondrel_ERROR_INVALID_TARGET_ID;
  // Data and mapping come from the same state: the last finalize while the run is unchanged,
  // otherwise the run itself.
  const CalibrationData& data = !runChangedSinceFinalize_ && fitted_ ? *fitted_ : run_;
  const TargetData& target = data.targets[index];
  if (target.eye[eye].sampleCount == 0) return Sondrel_ERROR_NOT_FOUND;
  auto mapping = scoringMappingLocked(data);
  if (!mapping) return Sondrel_ERROR_NOT_FOUND;
  auto gaze = mapping->map(eye, target.eye[eye].meanEyeVector);
  if (!gaze) return Sondrel_ERROR_NOT_FOUND;
  // The score is mapped gaze minus target position: a gaze mapped to 52.5, 48 for a target at 50,
  // 50 scores 2.5, -2.
  score->xPercent = static_cast<float>(gaze->x - target.target.xPercent);
  score->yPercent = static_cast<float>(gaze->y - target.target.yPercent);
  score->sampleCount = target.eye[eye].sampleCount;
  return Sondrel_ERROR_OK;
}

int Calibration::finalize() {
  std::lock_guard lock(mutex_);
  if (run_.kind < 0) return Sondrel_ERROR_CALIBRATION_NOT_INITIALIZED;
  // A running collection is finished first, so its data count in the fit.
  finishCollectionLocked();
  CalibrationData result = run_;
  // The mapping is rebuilt from nothing, so bias added to an earlier fit is dropped. When neither
  // eye fits, fitted_ and runChangedSinceFinalize_ stay as they were.
  result.mapping = {};
  result.mapping.fit[0] = fitEye(run_, 0);
  result.mapping.fit[1] = fitEye(run_, 1);
  if (result.mapping.empty()) return Sondrel_ERROR_NOT_FOUND;
  fitted_ = std::move(result);
  runChangedSinceFinalize_ = false;
  return Sondrel_ERROR_OK;
}

// Works before initialize too; the earlier fit stays, while scoring moves to the cleared run.
int Calibration::cancel() {
  std::lock_guard lock(mutex_);
  if (collection_) {
    collection_.reset();
    collected_.notify_all();
  }
  clearEyeData(run_);
  runChangedSinceFinalize_ = true;
  return Sondrel_ERROR_OK;
}

// Bias accumulates on the fitted mapping only: +1 then +0.5 gives 1.5. runChangedSinceFinalize_ is
// left alone, so scoring keeps using the fitted mapping that carries it.
int Calibration::addBias(int eye, double dxPercent, double dyPercent) {
  if (eye != Sondrel_EYE_LEFT && eye != Sondrel_EYE_RIGHT) return Sondrel_ERROR_INVALID_ARGUMENT;
  if (!std::isfinite(dxPercent) || !std::isfinite(dyPercent)) {
    return Sondrel_ERROR_INVALID_ARGUMENT;
  }
  std::lock_guard lock(mutex_);
  if (!fitted_) return Sondrel_ERROR_CALIBRATION_NOT_INITIALIZED;
  fitted_->mapping.biasPercent[eye].x += dxPercent;
  fitted_->mapping.biasPercent[eye].y += dyPercent;
  return Sondrel_ERROR_OK;
}

std::optional<GazeMapping> Calibration::mapping() const {
  std::lock_guard lock(mutex_);
  if (!fitted_) return std::nullopt;
  return fitted_->mapping;
}

std::optional<CalibrationData> Calibration::fittedData() const {
  std::lock_guard lock(mutex_);
  return fitted_;
}

}  // namespace sondrel2
