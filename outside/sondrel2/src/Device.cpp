// One simulated eye-tracker device and its frame thread.
#include "Device.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "GreyImage.h"
#include "PlaybackSource.h"
#include "platform/Clock.h"

namespace sondrel2 {
namespace {

// Sensor size used wherever the device has no scene source, such as a playback device with no file
// loaded: in info(), in the frame thread's tracking window and in each frame record.
constexpr int kDefaultSensorWidthPix = 1280;
constexpr int kDefaultSensorHeightPix = 1024;
// feedCollectors keeps at most this many glint distances per eye and drops the oldest beyond 15.
// calibrateEyeRadius therefore averages the latest 15 frames that found that eye.
constexpr std::size_t kGlintHistory = 15;

// Incremented atomically once per constructed Device, starting at 1. Devices built on different
// threads still get distinct serial_ values, and a destroyed device's serial is not handed out
// again, so a thread's leftover slot never matches a newer device.
std::atomic<std::uint64_t> nextSerial{1};

// What one reading thread keeps of one device: the last frame it read and that frame's image.
struct ReaderSlot {
  // 0 means this thread has read nothing from the device yet. Published frame numbers are at least
  // 1 because produceFrame pre-increments frameNumber_ from 0.
  int lastFrameNumber = 0;
  std::vector<std::uint8_t> pixels;
};

// Each thread gets its own map, so getFrame touches its slot without a lock. A slot lives as long
// as its thread, keyed by device serial.
std::unordered_map<std::uint64_t, ReaderSlot>& readerSlots() {
  thread_local std::unordered_map<std::uint64_t, ReaderSlot> slots;
  return slots;
}

// Zero-fills first and copies at most 127 bytes, so the field always ends in a nul. A
// 200-character text keeps its first 127.
void copyString(char (&out)[128], const std::string& text) {
  std::memset(out, 0, sizeof out);
  std::memcpy(out, text.data(), std::min(text.size(), sizeof out - 1));
}

// A wait of at least `ms` (none for a time gone by).
std::chrono::milliseconds millis(double ms) {
  // Fractions round up (12.3 → 13 ms), so the frame thread never wakes before a frame is due.
  return std::chrono::milliseconds(static_cast<long long>(std::ceil(std::max(0.0, ms))));
}

// The frames a camera's buffers hold while nobody takes them.
constexpr int kBufferedFrames = 16;

}  // namespace

// What only the frame thread touches.
struct Device::FrameThreadState {
  FrameThreadState(double noiseFactor, std::uint64_t seed) : measurer(noiseFactor, seed) {}

  EyeMeasurer measurer;
  TrackingWindow window;
  GazeFilter filter;
  // Pupil-to-pupil distance in image pixels from the last frame that found both eyes. It persists
  // across frames, so a frame finding only one eye reports the previous value.
  double eyeDistancePix = 0;
};

Device::Device(DeviceIdentity identity, std::shared_ptr<SceneSource> source,
               const SimConfig& config, LibraryLog& log)
    : identity_(std::move(identity)),
      serial_(nextSerial++),
      log_(log),
      registers_(config.registers),
      settings_(SettingScope::kDevice, identity_.playback),
      source_(std::move(source)) {
  // config_ starts from the store's values at construction, so settings queries and a first start
  // work before any import.
  config_ = DeviceConfig::from(settings_);
}

// Joins the frame thread before the members it uses are destroyed; the not-started result of an
// already stopped device is ignored here.
Device::~Device() { stop(); }

// Hands back a copy of the pointer, so callers use the source without holding configMutex_ while
// importSettings may replace it.
std::shared_ptr<SceneSource> Device::currentSource() const {
  std::lock_guard lock(configMutex_);
  return source_;
}

DeviceConfig Device::currentConfig() const {
  std::lock_guard lock(configMutex_);
  return config_;
}

void Device::info(SondrelDeviceInfo* info) const {
  auto source = currentSource();
  // Zeroing first leaves every field not set below at 0.
  std::memset(info, 0, sizeof *info);
  info->sensorWidthPix = source ? source->sensorWidthPix() : kDefaultSensorWidthPix;
  info->sensorHeightPix = source ? source->sensorHeightPix() : kDefaultSensorHeightPix;
  copyString(info->serialNumber, identity_.serialNumber);
  copyString(info->modelName, identity_.model);
}

int Device::status() const {
  std::lock_guard lock(mutex_);
  // kStopping is reported as stopped.
  switch (state_) {
    case State::kRunning:
      return Sondrel_DEVICE_RUNNING;
    case State::kStarting:
      return Sondrel_DEVICE_STARTING;
    default:
      return Sondrel_DEVICE_STOPPED;
  }
}

bool Device::isRunning() const {
  std::lock_guard lock(mutex_);
  return state_ == State::kRunning;
}

int Device::start(const SimConfig& config) {
  std::unique_lock lock(mutex_);
  // A stop in progress is waited out. A second caller arriving during a start waits for that start
  // and reports its result instead of starting again.
  changed_.wait(lock, [this] { return state_ != State::kStopping; });
  if (state_ == State::kRunning) return Sondrel_ERROR_OK;
  if (state_ == State::kStarting) {
    changed_.wait(lock, [this] { return state_ != State::kStarting; });
    return state_ == State::kRunning ? Sondrel_ERROR_OK : lastStartResult_;
  }
  // A playback device with no file loaded fails here, before any state changes.
  if (!currentSource() && identity_.playback) return Sondrel_ERROR_INVALID_PATH;

  state_ = State::kStarting;
  // Clears the request left by the previous stop so the waits below don't end at once.
  stopRequested_ = false;
  // Whatever ends this start (also a caller's thread being cancelled in the wait), the device
  // is not left half started.
  struct Outcome {
    Device& device;
    std::unique_lock<std::mutex>& lock;
    // An exception thrown before a result is set leaves the device stopped with this result.
    int result = Sondrel_ERROR_DEVICE_NOT_STARTED;
    // Runs on every return and on an exception. If a frame thread was launched and the start
    // failed, it flags the stop and releases mutex_ while joining, because the frame thread needs
    // mutex_ to publish and to see the flag. It then settles the state and wakes stop() and other
    // start() callers waiting on kStarting.
    ~Outcome() {
      if (result != Sondrel_ERROR_OK && device.thread_.joinable()) {
        device.stopRequested_ = true;
        device.changed_.notify_all();
        std::thread thread = std::move(device.thread_);
        lock.unlock();
        thread.join();
        lock.lock();
      }
      device.state_ = result == Sondrel_ERROR_OK ? State::kRunning : State::kStopped;
      device.lastStartResult_ = result;
      device.changed_.notify_all();
    }
  } outcome{*this, lock};

  // The simulated start-up delay; stop() can cut it short by setting stopRequested_.
  changed_.wait_for(lock, std::chrono::milliseconds(config.startDelayMs),
                    [this] { return stopRequested_; });
  if (stopRequested_) return outcome.result = Sondrel_ERROR_DEVICE_NOT_STARTED;
  // A configured failure result makes the start fail after the delay, without launching a frame
  // thread.
  if (config.startResult != Sondrel_ERROR_OK) {
    log_.write("device " + std::to_string(identity_.id) +
               " failed to start: " + std::to_string(config.startResult));
    return outcome.result = config.startResult;
  }
  // The new thread's first published frame is a different pointer from this one, which is how the
  // wait below recognises it.
  std::shared_ptr<const DeviceFrame> before = latest_;
  // Eye radius estimates then use only this run's glints.
  glintDistancesPix_[0].clear();
  glintDistancesPix_[1].clear();
  // The thread is launched while mutex_ is held. Its first publish blocks until the wait below
  // releases the lock.
  thread_ = std::thread(&Device::run, this, config.framesPerSecond, config.noiseFactor);
  bool firstFrame = changed_.wait_for(lock, std::chrono::milliseconds(kFirstFrameTimeoutMs),
                                      [&] { return stopRequested_ || latest_ != before; });
  // A stop during the wait gives not started; no frame within 5000 ms gives internal error. Either
  // way the Outcome joins the thread.
  if (stopRequested_ || !firstFrame) {
    // The outcome ends the frame thread.
    return outcome.result =
               firstFrame ? Sondrel_ERROR_DEVICE_NOT_STARTED : Sondrel_ERROR_INTERNAL_ERROR;
  }
  log_.write("device " + std::to_string(identity_.id) + " started");
  return outcome.result = Sondrel_ERROR_OK;
}

int Device::stop() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return state_ != State::kStopping; });
  // Stopping a stopped device reports not started.
  if (state_ == State::kStopped) return Sondrel_ERROR_DEVICE_NOT_STARTED;
  stopRequested_ = true;
  changed_.notify_all();
  // During a start, only the flag is set. start() sees it in its waits, and its Outcome joins the
  // thread and sets kStopped.
  if (state_ == State::kStarting) {
    changed_.wait(lock, [this] { return state_ != State::kStarting; });
    return Sondrel_ERROR_OK;
  }
  // kStopping holds off other start/stop callers. The thread and collectors are taken out under
  // the lock, then the lock is released for the join, since the frame thread takes mutex_ on every
  // frame.
  state_ = State::kStopping;
  std::thread thread = std::move(thread_);
  std::vector<std::shared_ptr<Calibration>> collectors;
  collectors.swap(collectors_);
  lock.unlock();
  if (thread.joinable()) thread.join();
  // Called after the join, so no onFrame call can run alongside endCollection.
  for (auto& calibration : collectors) calibration->endCollection();
  lock.lock();
  state_ = State::kStopped;
  changed_.notify_all();
  log_.write("device " + std::to_string(identity_.id) + " stopped");
  return Sondrel_ERROR_OK;
}

void Device::run(double framesPerSecond, double noiseFactor) {
  // The seed depends on the device id, so each device gets its own noise sequence.
  FrameThreadState state(noiseFactor, 0x5d000000u + identity_.id);
  auto source = currentSource();
  state.window.reset(source ? source->sensorWidthPix() : kDefaultSensorWidthPix,
                     source ? source->sensorHeightPix() : kDefaultSensorHeightPix);
  // The camera films a frame every period whatever the machine's load, each at the time it is
  // due and carrying that time. A busy machine that wakes this thread late gets the frames filmed
  // meanwhile, one after the other, as a camera's driver hands over what its buffers held (so a
  // calibration collects the samples of its whole time); those of a stall longer than the
  // buffers are lost, as on a device.
  const double periodMs = 1000.0 / framesPerSecond;
  double dueMs = platform::nowMs();
  while (true) {
    // Catch-up limit. At 60 fps the period is 16.67 ms. After a 500 ms stall, due times older than
    // now − 15 × 16.67 = 250 ms are skipped, so at most 16 frames come out back to back, each with
    // a zero wait.
    dueMs = std::max(dueMs, platform::nowMs() - (kBufferedFrames - 1) * periodMs);
    // Produced outside mutex_ so readers and stop() are not blocked during measurement.
    auto frame = produceFrame(dueMs, state);
    {
      std::lock_guard lock(mutex_);
      latest_ = std::move(frame);
      changed_.notify_all();
    }
    dueMs += periodMs;
    std::unique_lock lock(mutex_);
    // Returns true only when stopRequested_ is set. A frame already overdue waits 0 ms.
    if (changed_.wait_for(lock, millis(dueMs - platform::nowMs()),
                          [this] { return stopRequested_; })) {
      return;
    }
  }
}

std::shared_ptr<const DeviceFrame> Device::produceFrame(double timeMs, FrameThreadState& state) {
  DeviceConfig config;
  std::shared_ptr<SceneSource> source;
  std::optional<GazeMapping> mapping;
  {
    // One snapshot under configMutex_, so an import arriving mid-frame cannot mix old and new
    // values in one frame.
    std::lock_guard lock(configMutex_);
    config = config_;
    source = source_;
    mapping = mapping_;
  }
  // With the test pattern the scene is not sampled, so the eyes keep the sample's default truth.
  bool testPattern = registers_.imageSource() == kSondrelImageSourceTestPattern;
  int sensorWidth = source ? source->sensorWidthPix() : kDefaultSensorWidthPix;
  int sensorHeight = source ? source->sensorHeightPix() : kDefaultSensorHeightPix;
  if (sensorWidth != state.window.sensorWidthPix() ||
      sensorHeight != state.window.sensorHeightPix()) {
    state.window.reset(sensorWidth, sensorHeight);  // a playback device got another image
  }

  SceneSample sample;
  if (source && !testPattern) sample = source->sample(timeMs);
  // The same number the record gets from ++frameNumber_ below.
  sample.frameIndex = static_cast<std::uint64_t>(frameNumber_ + 1);
  // Gain 34 at the nominal 8 ms exposure draws the scene at its designed brightness.
  sample.renderGain =
      std::clamp((0.5 + config.gainInUse() / 68.0) * config.exposureMs / 8.0, 0.0, 4.0);

  // Eye finding within the window the frame was taken with.
  PixelWindow window = state.window.window();
  bool tracking = state.window.tracking();
  // eyesToUse 0 searches only the left eye, 1 only the right; processing off searches neither.
  bool searchLeft = config.processing && config.eyesToUse != 1;
  bool searchRight = config.processing && config.eyesToUse != 0;
  const SceneEye& leftTruth = sample.eyes[Sondrel_EYE_LEFT];
  const SceneEye& rightTruth = sample.eyes[Sondrel_EYE_RIGHT];
  EyeMeasurement left =
      state.measurer.measure(leftTruth, searchLeft, window.contains(leftTruth.pupil));
  EyeMeasurement right =
      state.measurer.measure(rightTruth, searchRight, window.contains(rightTruth.pupil));
  // The updated window applies from the next frame.
  state.window.update(left, right, config);

  // Gaze of each eye and of the user.
  std::optional<Vec2> eyeGaze[2];
  // Without an applied calibration there is no gaze at all.
  if (mapping) {
    if (auto v = left.eyeVector()) eyeGaze[0] = mapping->map(Sondrel_EYE_LEFT, *v);
    if (auto v = right.eyeVector()) eyeGaze[1] = mapping->map(Sondrel_EYE_RIGHT, *v);
  }
  // eyesToUse 0/1 take that eye. Both eyes found gives their mean. With 2, a single found eye is
  // used alone; with 3, a single eye gives no gaze.
  std::optional<Vec2> gaze;
  if (config.eyesToUse == 0) {
    gaze = eyeGaze[0];
  } else if (config.eyesToUse == 1) {
    gaze = eyeGaze[1];
  } else if (eyeGaze[0] && eyeGaze[1]) {
    gaze = Vec2{(eyeGaze[0]->x + eyeGaze[1]->x) / 2, (eyeGaze[0]->y + eyeGaze[1]->y) / 2};
  } else if (config.eyesToUse == 2) {
    gaze = eyeGaze[0] ? eyeGaze[0] : eyeGaze[1];
  }
  // The filter is reconfigured every frame so an import applies on the next frame. It is called
  // even with no gaze, so it sees every frame's time.
  if (!config.interpolate) gaze.reset();
  state.filter.configure(config.filterMode, config.filterValue);
  gaze = state.filter.filter(timeMs, gaze);

  // The record, in the frame's image pixels and orientation.
  float scale = config.downsample;
  SondrelFrameData record{};
  if (scale > 0) {
    // A factor given as sensor width / wanted width gives that width despite its rounding.
    record.widthPix = std::max(1, static_cast<int>(sensorWidth / scale + 1e-3));
    record.heightPix = std::max(1, static_cast<int>(sensorHeight / scale + 1e-3));
  }
  // Flips about the last sensor pixel, then maps pixel centres. With scale 2, sensor pixels 0 and
  // 1 land at −0.25 and 0.25, centred on image pixel 0.
  auto toImage = [&](Vec2 p) {
    if (config.flipX) p.x = sensorWidth - 1 - p.x;
    if (config.flipY) p.y = sensorHeight - 1 - p.y;
    if (scale > 0) p = {(p.x + 0.5) / scale - 0.5, (p.y + 0.5) / scale - 0.5};
    return p;
  };
  // Without an image, diameters and distances stay in sensor pixels.
  double pixelScale = scale > 0 ? scale : 1.0;
  record.timestampMs = timeMs;
  record.gain = config.gainInUse();
  record.frameNumber = ++frameNumber_;
  // The ROI stays in sensor pixels, mirrored with the image. On a 1280-wide sensor, window x 100
  // width 640 becomes x 1280 − 740 = 540.
  record.roiXPix = config.flipX ? sensorWidth - (window.x + window.width) : window.x;
  record.roiYPix = config.flipY ? sensorHeight - (window.y + window.height) : window.y;
  record.roiWidthPix = window.width;
  record.roiHeightPix = window.height;
  record.scaleFactor = scale;
  auto fillEye = [&](SondrelEyeData& out, const EyeMeasurement& m, const std::optional<Vec2>& g) {
    out.status = m.status;
    // An eye not found keeps zeroed fields apart from its status.
    if (!m.found()) return;
    out.found = 1;
    Vec2 pupil = toImage(m.pupil);
    Vec2 glint1 = toImage(m.glint1);
    Vec2 glint2 = toImage(m.glint2);
    // After any flip, glint1 is always the one further left in the image.
    if (glint2.x < glint1.x) std::swap(glint1, glint2);
    out.pupilDiameterPix = static_cast<float>(m.pupilDiameterPix / pixelScale);
    out.pupilXPix = static_cast<float>(pupil.x);
    out.pupilYPix = static_cast<float>(pupil.y);
    out.glint1XPix = static_cast<float>(glint1.x);
    out.glint1YPix = static_cast<float>(glint1.y);
    out.glint2XPix = static_cast<float>(glint2.x);
    out.glint2YPix = static_cast<float>(glint2.y);
    if (g) {
      out.gazeXPercent = static_cast<float>(g->x);
      out.gazeYPercent = static_cast<float>(g->y);
    }
  };
  fillEye(record.leftEye, left, eyeGaze[0]);
  fillEye(record.rightEye, right, eyeGaze[1]);
  if (gaze) {
    record.gazeValid = 1;
    record.gazeXPercent = static_cast<float>(gaze->x);
    record.gazeYPercent = static_cast<float>(gaze->y);
  }
  // Focus and distance are reported only when an eye was found and the scene gave a distance.
  // Defocus 0 gives focus 100, defocus 1 gives 50.
  if ((left.found() || right.found()) && sample.distanceMm > 0) {
    record.focus = static_cast<float>(100.0 / (1.0 + sample.defocusPix));
    record.distanceCm = static_cast<float>(sample.distanceMm / 10.0);
  }
  // Chosen by whether the window was tracking when the frame was taken.
  record.bandwidthPercent = static_cast<std::uint32_t>(tracking ? config.bandwidthTrackingPercent
                                                                : config.bandwidthFullPercent);
  if (left.found() && right.found()) {
    state.eyeDistancePix =
        std::hypot(left.pupil.x - right.pupil.x, left.pupil.y - right.pupil.y) / pixelScale;
  }
  record.eyeDistancePix = state.eyeDistancePix;
  // The settings hold centimetres; the record carries millimetres.
  record.eyeRadiusLeftMm = config.eyeRadiusLeftCm * 10.0;
  record.eyeRadiusRightMm = config.eyeRadiusRightCm * 10.0;

  // Collectors get the frame before run publishes it to readers.
  feedCollectors(timeMs, left, right);

  DeviceFrame::Picture picture;
  // A test-pattern frame's picture carries no source.
  picture.source = testPattern ? nullptr : source;
  picture.sample = sample;
  picture.sensorWidthPix = sensorWidth;
  picture.sensorHeightPix = sensorHeight;
  picture.scale = scale;
  picture.flipX = config.flipX;
  picture.flipY = config.flipY;
  return std::make_shared<const DeviceFrame>(record, std::move(picture));
}

void Device::feedCollectors(double timeMs, const EyeMeasurement& left,
                            const EyeMeasurement& right) {
  // Glint distances are in sensor pixels, before flip and downsampling. The collector list is
  // copied under mutex_, so onFrame runs without holding it.
  std::vector<std::shared_ptr<Calibration>> collectors;
  {
    std::lock_guard lock(mutex_);
    const EyeMeasurement* eyes[2] = {&left, &right};
    for (int eye = 0; eye < 2; ++eye) {
      if (!eyes[eye]->found()) continue;
      auto& history = glintDistancesPix_[eye];
      history.push_back(std::hypot(eyes[eye]->glint2.x - eyes[eye]->glint1.x,
                                   eyes[eye]->glint2.y - eyes[eye]->glint1.y));
      if (history.size() > kGlintHistory) history.pop_front();
    }
    collectors = collectors_;
  }
  std::vector<std::shared_ptr<Calibration>> finished;
  for (auto& calibration : collectors) {
    // onFrame returning false means that calibration's collection is done.
    if (!calibration->onFrame(timeMs, left, right)) finished.push_back(calibration);
  }
  if (finished.empty()) return;
  // A calibration whose next collection began meanwhile stays.
  std::lock_guard lock(mutex_);
  // Only done calibrations that are not collecting again are removed; addCollector skips
  // duplicates, so a restarted one stays in the list once. If stop() has already emptied
  // collectors_, nothing is erased.
  std::erase_if(collectors_, [&](const auto& c) {
    return std::find(finished.begin(), finished.end(), c) != finished.end() && !c->isCollecting();
  });
}

int Device::getFrame(int timeoutMs, SondrelFrameData* frame, int holdMs) {
  // A 0 timeout checks for a frame once, without waiting.
  if (timeoutMs < 0) return Sondrel_ERROR_INVALID_DURATION;
  ReaderSlot& slot = readerSlots()[serial_];
  std::shared_ptr<const DeviceFrame> next;
  {
    std::unique_lock lock(mutex_);
    // The hold always lasts its full time unless the device leaves kRunning. A new frame does not
    // end it.
    if (holdMs > 0) {
      changed_.wait_for(lock, std::chrono::milliseconds(holdMs),
                        [this] { return state_ != State::kRunning; });
    }
    // Each thread tracks its own last frame, so two reading threads each get every frame, while
    // one thread reading slower than the frame rate gets only the newest.
    auto ready = [&] {
      return state_ != State::kRunning ||
             (latest_ && latest_->record().frameNumber > slot.lastFrameNumber);
    };
    bool arrived = changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    // Not running wins over a frame being ready, so a stopped device never hands out its last
    // frame.
    if (state_ != State::kRunning) return Sondrel_ERROR_DEVICE_NOT_STARTED;
    if (!arrived) return Sondrel_ERROR_TIMEOUT_ELAPSED;
    next = latest_;
  }
  // The slot is thread-local, so it is updated after the lock is released.
  slot.lastFrameNumber = next->record().frameNumber;
  const std::vector<std::uint8_t>& image = next->image();
  // A frame of another size gets a buffer of exactly its size: a reader that takes more than the
  // frame's pixels then reads past the buffer, as it would on a device, where the address
  // sanitizer sees it.
  if (slot.pixels.size() != image.size()) slot.pixels = std::vector<std::uint8_t>(image.size());
  std::copy(image.begin(), image.end(), slot.pixels.begin());
  *frame = next->record();
  // An image of 0 bytes (downsample 0) gives null pixels.
  frame->pixels = slot.pixels.empty() ? nullptr : slot.pixels.data();
  return Sondrel_ERROR_OK;
}

int Device::importSettings(const SettingsContainer::Values& values) {
  // A new playback file is read before anything is applied, so a bad path changes nothing.
  std::optional<std::shared_ptr<SceneSource>> newSource;
  if (identity_.playback) {
    // Only a playback device reads the path. An empty text unloads the source; a value that is not
    // text is rejected with nothing changed.
    auto found = values.find("DevicePseudoFilePath");
    if (found != values.end() && found->second.hasValue()) {
      auto path = found->second.toText();
      if (!path) return Sondrel_ERROR_INVALID_ARGUMENT;
      if (path->empty()) {
        newSource = nullptr;
      } else {
        auto image = readImageFile(*path);
        if (!image) return Sondrel_ERROR_INVALID_PATH;
        newSource = makePlaybackSource(std::move(*image));
      }
    }
  }
  // A rejected import returns before source_ is touched, so a newly read file is dropped.
  int result = settings_.importValues(values);
  if (result != Sondrel_ERROR_OK) return result;
  DeviceConfig before;
  DeviceConfig after;
  {
    std::lock_guard lock(configMutex_);
    before = config_;
    // The whole config is rebuilt from the store, and the source is swapped in the same locked
    // block, so the frame thread sees both at once.
    config_ = DeviceConfig::from(settings_);
    after = config_;
    if (newSource) source_ = std::move(*newSource);
  }
  // Only a change of filter mode or value is logged.
  if (after.filterMode != before.filterMode || after.filterValue != before.filterValue) {
    log_.write("device " + std::to_string(identity_.id) + " gaze filter: mode " +
               std::to_string(after.filterMode) + ", value " + std::to_string(after.filterValue));
  }
  return Sondrel_ERROR_OK;
}

SettingsContainer::Values Device::exportSettings() const { return settings_.exportValues(); }

int Device::settingSupport(const std::string& name) const { return settings_.support(name); }

int Device::setIndicator(int indicator, int mode) {
  if (indicator != 0 && indicator != 1) return Sondrel_ERROR_INVALID_ARGUMENT;
  // Indicators 0 and 1 only; modes 0..5.
  if (mode < 0 || mode > kMaxIndicatorMode) return Sondrel_ERROR_INVALID_ARGUMENT;
  std::lock_guard lock(configMutex_);
  indicators_[indicator] = mode;
  return Sondrel_ERROR_OK;
}

int Device::getIndicator(int indicator, int* mode) const {
  if (indicator != 0 && indicator != 1) return Sondrel_ERROR_INVALID_ARGUMENT;
  std::lock_guard lock(configMutex_);
  *mode = indicators_[indicator];
  return Sondrel_ERROR_OK;
}

void Device::applyCalibration(const GazeMapping& mapping, int calibration) {
  std::lock_guard lock(configMutex_);
  // The frame thread maps gaze through this from its next frame on.
  mapping_ = mapping;
  appliedCalibration_ = calibration;
}

int Device::appliedCalibration() const {
  std::lock_guard lock(configMutex_);
  return appliedCalibration_;
}

Device::GazeFilterInForce Device::gazeFilterInForce() const {
  const DeviceConfig config = currentConfig();
  return {config.filterMode, config.filterValue};
}

int Device::addCollector(std::shared_ptr<Calibration> calibration) {
  std::lock_guard lock(mutex_);
  // Only a running device takes collectors; a calibration already present is not added twice, so
  // it is fed once per frame.
  if (state_ != State::kRunning) return Sondrel_ERROR_DEVICE_NOT_STARTED;
  if (std::find(collectors_.begin(), collectors_.end(), calibration) == collectors_.end()) {
    collectors_.push_back(std::move(calibration));
  }
  return Sondrel_ERROR_OK;
}

int Device::calibrateEyeRadius(double distanceCm, float* leftCm, float* rightCm) const {
  // Written as !(x > 0) so NaN is rejected along with zero and negatives.
  if (!(distanceCm > 0)) return Sondrel_ERROR_INVALID_ARGUMENT;
  auto source = currentSource();
  double focalPix = source ? source->focalLengthPix() : 0;
  double lightsMm = source ? source->lightSeparationMm() : 0;
  double radiiCm[2] = {0, 0};
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::kRunning) return Sondrel_ERROR_DEVICE_NOT_STARTED;
    // A convex mirror of radius R at distance D shows two lights L apart as glints
    // s = R L / (2 D) apart; with s in pixels and the focal length f in pixels, s_mm = s D / f.
    double distanceMm = distanceCm * 10.0;
    for (int eye = 0; eye < 2; ++eye) {
      const auto& history = glintDistancesPix_[eye];
      // An eye with no glints this run, or a source without focal length or light separation,
      // keeps radius 0.
      if (history.empty() || focalPix <= 0 || lightsMm <= 0) continue;
      double meanPix = 0;
      for (double d : history) meanPix += d;
      meanPix /= history.size();
      // R = 2 D² s / (f L). With D = 600 mm, s = 3 px, f = 1500 px and L = 200 mm: 2 × 360000 × 3
      // / 300000 = 7.2 mm, reported as 0.72 cm.
      double radiusMm = 2.0 * distanceMm * distanceMm * meanPix / (focalPix * lightsMm);
      radiiCm[eye] = radiusMm / 10.0;
    }
  }
  // Not found only when both eyes are 0. One eye at 0 still returns OK with 0 for that eye.
  if (radiiCm[0] == 0 && radiiCm[1] == 0) return Sondrel_ERROR_NOT_FOUND;
  *leftCm = static_cast<float>(radiiCm[0]);
  *rightCm = static_cast<float>(radiiCm[1]);
  return Sondrel_ERROR_OK;
}

}  // namespace sondrel2
