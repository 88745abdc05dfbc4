// Reading gaze from the device library.
#include "DeviceGazeSource.h"

#include <chrono>
#include <filesystem>
#include <type_traits>

#include "hakmar/Hakmar.h"
#include "platform/Clock.h"

namespace hakmar {
namespace {

// How long one frame is waited for, so that stopping takes at most this long.
constexpr int kFrameWaitMs = 100;
// Pause after the device answered with an error (not started yet, stopped).
constexpr auto kRetryPause = std::chrono::milliseconds(100);

}  // namespace

// The engine is held by reference and is called from the reading thread, so it has to outlive this
// object.
DeviceGazeSource::DeviceGazeSource(Engine& engine) : engine_(engine) {}

// Joins the reading thread before the members it reads through (the frame function, the engine)
// are destroyed.
DeviceGazeSource::~DeviceGazeSource() {
  std::lock_guard lock(mutex_);
  stopLocked();
}

int DeviceGazeSource::load(const std::string& path) {
  std::lock_guard lock(mutex_);
  return loadLocked(path);
}

// An empty path loads the bare default name. A folder is joined with the platform's file name for
// the library. Anything else is taken as the file itself. A result without a slash gets "./" so it
// names a file relative to the working directory rather than a bare name.
int DeviceGazeSource::loadLocked(const std::string& path) {
  std::string name = "Sondrel2.dll";
  if (!path.empty()) {
    std::error_code error;
    const std::filesystem::path given(path);
    name = std::filesystem::is_directory(given, error)
               ? (given / platform::Library::fileNameFor("Sondrel2.dll")).string()
               : given.string();
    if (name.find('/') == std::string::npos) name = "./" + name;
  }
  platform::Library library = platform::Library::load(name);
  auto getFrame =
      library.function<std::remove_pointer_t<SondrelDevice_GetFrame_t>>("SondrelDevice_GetFrame");
  auto create =
      library.function<std::remove_pointer_t<SondrelSettings_Create_t>>("SondrelSettings_Create");
  auto exportSettings = library.function<std::remove_pointer_t<SondrelDevice_ExportSettings_t>>(
      "SondrelDevice_ExportSettings");
  auto getValue = library.function<std::remove_pointer_t<SondrelSettings_GetValue_t>>(
      "SondrelSettings_GetValue");
  // All four entry points are required. On failure nothing here changes: the old library, its
  // functions and any running thread stay.
  if (!getFrame || !create || !exportSettings || !getValue) return HAKMAR_NO_DEVICE_LIBRARY;
  // The thread reads through the old library's functions: it stops before they go away.
  stopLocked();
  // Loading a new library leaves the hook stopped; start has to be called again. The settings
  // container belonged to the old library, so it is forgotten and made anew on first use.
  library_ = std::move(library);
  getFrame_ = getFrame;
  createSettings_ = create;
  exportSettings_ = exportSettings;
  getValue_ = getValue;
  settings_ = 0;
  return HAKMAR_OK;
}

// Any running thread is joined first, so at most one reads frames. stop_ is cleared only after
// that join, or the old thread could miss its stop.
int DeviceGazeSource::start(int device) {
  std::lock_guard lock(mutex_);
  if (!library_.isLoaded() && loadLocked("") != HAKMAR_OK) return HAKMAR_NO_DEVICE_LIBRARY;
  stopLocked();
  device_ = device;
  stop_ = false;
  thread_ = std::thread([this, device] { run(device); });
  return HAKMAR_OK;
}

int DeviceGazeSource::stop(int device) {
  std::lock_guard lock(mutex_);
  // With no thread running, any device number is accepted and nothing happens.
  if (thread_.joinable() && device != device_) return HAKMAR_INVALID_ARGUMENT;
  stopLocked();
  return HAKMAR_OK;
}

void DeviceGazeSource::stopAny() {
  std::lock_guard lock(mutex_);
  stopLocked();
}

bool DeviceGazeSource::isRunning() const {
  std::lock_guard lock(mutex_);
  return thread_.joinable();
}

// stop_ stays set after the join; only start clears it. The reading thread takes no lock of this
// object, so joining while holding mutex_ cannot wait on itself.
void DeviceGazeSource::stopLocked() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

int DeviceGazeSource::deviceEyes(int& eyes) {
  std::lock_guard lock(mutex_);
  if (!library_.isLoaded() || !thread_.joinable()) return HAKMAR_NO_DEVICE_LIBRARY;
  // The container is made once and then reused for every later query.
  if (settings_ == 0 && createSettings_(0, &settings_) != 0) return HAKMAR_NO_DEVICE_LIBRARY;
  std::int32_t value = 0;
  // A value outside the HakmarEyes range counts as the device not telling, and eyes is left
  // untouched on every failure.
  if (exportSettings_(device_, settings_) != 0 ||
      getValue_(settings_, "DeviceImageProcessingEyesToUse", Sondrel_TYPE_INT32, 0, &value) != 0 ||
      value < HAKMAR_EYES_LEFT || value > HAKMAR_EYES_BOTH) {
    return HAKMAR_NO_DEVICE_LIBRARY;
  }
  eyes = value;
  return HAKMAR_OK;
}

// The output rectangle is read for each frame, so a new one applies from the next frame. The
// sample's time is when it was read here, not a time from the device.
void DeviceGazeSource::run(int device) {
  SondrelFrameData frame{};
  while (!stop_) {
    if (getFrame_(device, kFrameWaitMs, &frame) != 0) {
      if (!stop_) std::this_thread::sleep_for(kRetryPause);
      continue;
    }
    const RectPix area = engine_.outputRect();
    GazeSample sample;
    sample.timeMs = platform::nowMs();
    // With no output rectangle the sample is invalid, so the percentages never map into an empty
    // area.
    sample.valid = frame.gazeValid != 0 && !area.isEmpty();
    // The percentages cover the output rectangle up to its far edges.
    sample.point = {area.left + area.width() * double(frame.gazeXPercent) / 100.0,
                    area.top + area.height() * double(frame.gazeYPercent) / 100.0};
    sample.leftFound = frame.leftEye.found != 0;
    sample.rightFound = frame.rightEye.found != 0;
    engine_.onGazeSample(sample);
  }
}

}  // namespace hakmar
