// The FlyCapture cameras behind the camera layer (see FlyCaptureCamera.h).
#include "FlyCaptureCamera.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "ClassicLocale.h"
#include "Clock.h"
#include "FramePlacement.h"
#include "Log.h"

namespace vistrel {
namespace {

constexpr unsigned long kFirmwareRegister = 0x1F60;
constexpr unsigned long kStrobeControlRegister = 0x1104;
constexpr unsigned long kStrobeControlValue = 0x40000010;
constexpr unsigned long kGpioRegisters[] = {0x1110, 0x1120, 0x1130, 0x1140};
constexpr unsigned long kGpioIdleValue = 0x80010000;
constexpr unsigned long kStrobeDurationRegister = 0x1114;
constexpr unsigned long kModeControlRegister = 0x1048;
constexpr unsigned long kEmbeddedInfoRegister = 0x12F8;
constexpr unsigned long kEmbedTimeStampAndWindow = 0x80000201;
constexpr unsigned long kEmbedTimeStampOnly = 0x80000001;
// The grab timeout in milliseconds, handed to flycaptureSetGrabTimeoutEx during initialisation.
constexpr unsigned long kGrabTimeoutMs = 2000;
// This is the same address as kGpioRegisters[0], so Stop's idle writes replace the strobe value
// that ApplyStrobe writes here.
constexpr unsigned long kGpioStrobeRegister = 0x1110;
constexpr unsigned long kGpioStrobeValue = 0x80030000;
constexpr unsigned long kStrobeDelayRegister = 0x1104;
constexpr unsigned long kStrobeDurationShortRows = 0xC000;
constexpr unsigned long kWindowPositionRegister = 0xA08;
// The strobe duration register counts at this rate. A 6 ms shutter gives lround(0.006 × 1,024,000)
// = 6144 ticks.
constexpr double kStrobeTicksPerSecond = 1'024'000.0;
// Gain percentages map linearly onto 0..24 dB, so 50 % becomes 12 dB.
constexpr double kMaxGainDb = 24.0;

// Gives common wording to set-up calls whose failure is logged by name; each caller decides
// whether the failure is fatal.
void LogPGRFailure(const char* call) {
  LogMessage(std::string("**** InitializePGRCamera: ") + call + " failed");
}

// A plain substring test. Both arguments must end in NUL, which is why InitializeSteps terminates
// the info strings before ChooseRow searches them.
bool Contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

// Windows match only when position, size and sequence number are all equal; Grab treats such a
// frame as a repeat.
bool SameWindow(const FlyCaptureImageWindow& a, const FlyCaptureImageWindow& b) {
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height &&
         a.sequence == b.sequence;
}

}  // namespace

// Runs the whole set-up. On any failure it destroys the context so that a half-initialised camera
// is not left open, and a later call can try again.
bool FlyCaptureCamera::Initialize() {
  if (InitializeSteps()) {
    LogMessage("Camera initialization succeeded");
    return true;
  }
  DestroyContext();
  LogMessage("**** Camera initialization failed");
  return false;
}

bool FlyCaptureCamera::InitializeSteps() {
  if (!fly_.Load()) {
    LogMessage("**** InitializePGRCamera: the FlyCapture library cannot be loaded");
    return false;
  }
  unsigned int cameras = 0;
  // A failed count is treated as one camera so that the search still goes on. A real count other
  // than one stops here and clears the selected row.
  if (fly_.flycaptureBusCameraCount(&cameras) != FLYCAPTURE_OK) {
    LogMessage("**** InitializePGRCamera: flycaptureBusCameraCount failed - continue anyway");
    cameras = 1;
  }
  if (cameras != 1) {
    LogMessage("**** InitializePGRCamera: Error - NumPGRCameras not equal to 1");
    state_.selectedRow = kRowNone;
    return false;
  }

  // A context from an earlier attempt is released before a new one is made, so repeated Initialize
  // calls do not leave contexts behind.
  if (contextCreated_) fly_.flycaptureDestroyContext(context_);
  contextCreated_ = false;
  if (fly_.flycaptureCreateContext(&context_) != FLYCAPTURE_OK) {
    LogPGRFailure("flycaptureCreateContext");
    return false;
  }
  // This is set right after creation so that every later failure path lets DestroyContext release
  // the context.
  contextCreated_ = true;
  if (fly_.flycaptureInitialize(context_, 0) != FLYCAPTURE_OK) {
    LogPGRFailure("flycaptureInitialize");
    return false;
  }
  if (fly_.flycaptureGetCameraInfo(context_, &info_) != FLYCAPTURE_OK) {
    LogPGRFailure("flycaptureGetCameraInfo");
    return false;
  }
  // Forces both SDK strings to end in NUL before they are logged and searched by ChooseRow.
  info_.modelName[sizeof(info_.modelName) - 1] = '\0';
  info_.sensorInfo[sizeof(info_.sensorInfo) - 1] = '\0';
  LogMessage(FormatClassic("InitializePGRCamera: SN = %lu", info_.serialNumber));
  LogMessage(FormatClassic("InitializePGRCamera: Device Name = %s", info_.modelName));
  LogMessage(FormatClassic("InitializePGRCamera: Sensor = %s", info_.sensorInfo));

  // Memory channels and firmware: for the log only.
  unsigned int channel = 0;
  unsigned int channels = 0;
  if (fly_.flycaptureGetMemoryChannel(context_, &channel, &channels) == FLYCAPTURE_OK) {
    LogMessage(FormatClassic("InitializePGRCamera: Memory Channel = %u of %u", channel, channels));
  } else {
    LogMessage("**** InitializePGRCamera: flycaptureGetMemoryChannel failed - continue anyway");
  }
  // Restores channel 0 to give the settings below a known base; a failure is only logged.
  if (fly_.flycaptureRestoreFromMemoryChannel(context_, 0) != FLYCAPTURE_OK) {
    LogMessage(
        "**** InitializePGRCamera: flycaptureRestoreFromMemoryChannel failed - continue anyway");
  }
  unsigned long firmware = 0;
  if (fly_.flycaptureGetCameraRegister(context_, kFirmwareRegister, &firmware) == FLYCAPTURE_OK) {
    // Splits the register into the fields the message names: bits 31..24 and 23..16 form the
    // version, 15..12 the type and 11..0 the number.
    LogMessage(
        FormatClassic("InitializePGRCamera: Firmware Version = %lu.%lu  Type = %lu  "
                      "Number = %lu",
                      (firmware >> 24) & 0xFF, (firmware >> 16) & 0xFF, (firmware >> 12) & 0xF,
                      firmware & 0xFFF));
  } else {
    LogMessage("**** InitializePGRCamera: flycaptureGetCameraRegister failed - continue anyway");
  }

  // Shutter to manual, outputs idle; any failure here fails the camera below.
  bool setupFailed = false;
  bool onePush = false, onOff = false, autoMode = false;
  int valueA = 0, valueB = 0;
  // Reads the shutter property and writes it back with automatic mode off, keeping the other
  // values the camera reported.
  if (fly_.flycaptureGetCameraPropertyEx(context_, FLYCAPTURE_SHUTTER, &onePush, &onOff, &autoMode,
                                         &valueA, &valueB) != FLYCAPTURE_OK) {
    LogPGRFailure("flycaptureGetCameraPropertyEx");
    setupFailed = true;
  } else if (fly_.flycaptureSetCameraPropertyEx(context_, FLYCAPTURE_SHUTTER, onePush, onOff, false,
                                                valueA, valueB) != FLYCAPTURE_OK) {
    LogPGRFailure("flycaptureSetCameraPropertyEx");
    setupFailed = true;
  }
  if (fly_.flycaptureSetGrabTimeoutEx(context_, kGrabTimeoutMs) != FLYCAPTURE_OK) {
    LogPGRFailure("flycaptureSetGrabTimeoutEx");
    setupFailed = true;
  }
  if (fly_.flycaptureSetCameraRegister(context_, kStrobeControlRegister, kStrobeControlValue) !=
      FLYCAPTURE_OK) {
    LogPGRFailure("flycaptureSetCameraRegister");
    setupFailed = true;
  }
  // Sets every output line to the idle value, then reads back the first line to check that
  // register writes reach the camera.
  for (const unsigned long gpio : kGpioRegisters) {
    if (fly_.flycaptureSetCameraRegister(context_, gpio, kGpioIdleValue) != FLYCAPTURE_OK) {
      LogPGRFailure("flycaptureSetCameraRegister");
      setupFailed = true;
    }
  }
  unsigned long readBack = 0;
  if (fly_.flycaptureGetCameraRegister(context_, kGpioRegisters[0], &readBack) != FLYCAPTURE_OK ||
      readBack != kGpioIdleValue) {
    LogPGRFailure("flycaptureGetCameraRegister");
    setupFailed = true;
  }
  // Saves the configured state to channel 1; a failure is only logged.
  if (fly_.flycaptureSaveToMemoryChannel(context_, 1) != FLYCAPTURE_OK) {
    LogMessage("**** InitializePGRCamera: flycaptureSaveToMemoryChannel failed - continue anyway");
  }

  // Custom image mode 0 and its units.
  bool available = false;
  unsigned int maxWidth = 0, maxHeight = 0, unitX = 0, unitY = 0, offsetX = 0, offsetY = 0;
  unsigned int formats = 0;
  // Custom image mode 0 must be available, since ApplyWindow grabs through it. This is the only
  // step in this block that returns at once.
  if (fly_.flycaptureQueryCustomImageEx(context_, 0, &available, &maxWidth, &maxHeight, &unitX,
                                        &unitY, &offsetX, &offsetY, &formats) != FLYCAPTURE_OK ||
      !available) {
    LogPGRFailure("flycaptureQueryCustomImageEx");
    return false;
  }
  LogMessage(
      FormatClassic("InitializePGRCamera: Max Image Width = %u  Height = %u", maxWidth, maxHeight));
  FrameWindowGeometry& w = state_.window;
  // Units the camera reports as 0 become 1, so the window geometry never holds a zero unit.
  w.pixelUnitX = unitX > 0 ? static_cast<std::int32_t>(unitX) : 1;
  w.pixelUnitY = unitY > 0 ? static_cast<std::int32_t>(unitY) : 1;
  w.offsetUnitX = offsetX > 0 ? static_cast<std::int32_t>(offsetX) : 1;
  w.offsetUnitY = offsetY > 0 ? static_cast<std::int32_t>(offsetY) : 1;

  // Row choice and embedded set-up run only when all of the earlier set-up succeeded.
  if (setupFailed) return false;
  if (!ChooseRow()) return false;
  return SetUpEmbeddedInfo();
}

bool FlyCaptureCamera::ChooseRow() {
  const char* name = info_.modelName;
  const char* sensor = info_.sensorInfo;
  int chosen = kRowNone;
  // These model strings are full model names, so the first substring match decides the row
  // outright.
  for (const int row :
       {kRowChameleon, kRowGrasshopper14, kRowGrasshopper50, kRowFlea2, kRowDragonfly2Sxga}) {
    if (Contains(name, state_.table[row].model.c_str())) {
      chosen = row;
      break;
    }
  }
  if (chosen == kRowNone) {
    // These rows share model strings across sizes, so the sensor text picks the size. The rows
    // with the longer model string come first, because the shorter model string of
    // kRowDragonflyVga is contained in theirs and would match their cameras too.
    for (const int row :
         {kRowDragonfly2Vga, kRowDragonfly2Xga, kRowDragonflyVga, kRowDragonflyXga}) {
      const bool vga = row == kRowDragonfly2Vga || row == kRowDragonflyVga;
      // VGA rows need both "640" and "480" in the sensor text; the other rows need "1024" and
      // "768". For example, a name containing kRowDragonfly2Xga's model with a 1024/768 sensor
      // selects row 5.
      const bool sensorMatches = vga ? Contains(sensor, "640") && Contains(sensor, "480")
                                     : Contains(sensor, "1024") && Contains(sensor, "768");
      if (Contains(name, state_.table[row].model.c_str()) && sensorMatches) {
        chosen = row;
        break;
      }
    }
  }
  if (chosen == kRowNone) {
    LogMessage("**** InitializePGRCamera: Model not found");
    return false;
  }

  state_.selectedRow = chosen;
  state_.table[chosen].detected = true;
  // A VGA match also marks kRowDragonflyVgaPlain as detected. The search never chooses that row
  // itself, but it describes the same camera.
  if (chosen == kRowDragonflyVga || chosen == kRowDragonfly2Vga) {
    state_.table[kRowDragonflyVgaPlain].detected = true;
  }
  state_.image.wantedOrientationX = -1;
  state_.image.wantedOrientationY = chosen == kRowGrasshopper50 ? 1 : -1;
  // The grab spans the row's full width from column 0, matching ApplyWindow, which always passes
  // left 0 and the row width.
  state_.window.grabWidth = state_.table[chosen].widthPix;
  state_.window.requestedLeft = 0;
  // For these two rows, bit 0x100 is set in the mode control register by read-modify-write,
  // keeping the other bits. The results of both calls are ignored.
  if (chosen == kRowGrasshopper50 || chosen == kRowFlea2) {
    unsigned long mode = 0;
    fly_.flycaptureGetCameraRegister(context_, kModeControlRegister, &mode);
    fly_.flycaptureSetCameraRegister(context_, kModeControlRegister, mode | 0x100);
  }
  return true;
}

// Asks for time stamp plus window position in each frame, then reads the register back to see what
// the camera accepted. Both means embedded positions are used; time stamp alone still succeeds
// without them; any other value fails initialisation.
bool FlyCaptureCamera::SetUpEmbeddedInfo() {
  unsigned long value = 0;
  fly_.flycaptureSetCameraRegister(context_, kEmbeddedInfoRegister, kEmbedTimeStampAndWindow);
  fly_.flycaptureGetCameraRegister(context_, kEmbeddedInfoRegister, &value);
  if (value == kEmbedTimeStampAndWindow) {
    embeddedPosition_ = true;
    LogMessage("InitializePGRCamera: setting up embedded ROI data succeeded");
    LogMessage("InitializePGRCamera: setting up embedded timestamp data succeeded");
    return true;
  }
  embeddedPosition_ = false;
  LogMessage("**** InitializePGRCamera: setting up embedded ROI data failed");
  if (value == kEmbedTimeStampOnly) {
    LogMessage("InitializePGRCamera: setting up embedded timestamp data succeeded");
    return true;
  }
  LogMessage("**** InitializePGRCamera: setting up embedded data failed");
  return false;
}

// Stops grabbing. Except for the no-strobe row, it returns the output lines to idle and zeroes the
// strobe duration, then releases the context. It reports success whether or not the register
// writes work.
bool FlyCaptureCamera::Stop(int index) {
  if (!contextCreated_) return true;
  fly_.flycaptureStop(context_);
  if (index != kRowDragonflyVgaPlain) {
    for (const unsigned long gpio : kGpioRegisters) {
      fly_.flycaptureSetCameraRegister(context_, gpio, kGpioIdleValue);
    }
    fly_.flycaptureSetCameraRegister(context_, kGpioRegisters[0], kGpioIdleValue);
    fly_.flycaptureSetCameraRegister(context_, kStrobeDurationRegister, 0);
  }
  DestroyContext();
  return true;
}

FlyCaptureCamera::~FlyCaptureCamera() { DestroyContext(); }

// The isLoaded check keeps SDK pointers from being called after a failed load. The context fields
// are reset either way, so later calls see no camera.
void FlyCaptureCamera::DestroyContext() {
  if (contextCreated_ && fly_.isLoaded()) fly_.flycaptureDestroyContext(context_);
  contextCreated_ = false;
  context_ = nullptr;
}

bool FlyCaptureCamera::SetRegister(unsigned long address, unsigned long value) {
  return fly_.flycaptureSetCameraRegister(context_, address, value) == FLYCAPTURE_OK;
}

// Applies strobe, then gain, then SetRate; the first failure skips the rest and stops the camera.
// On success, the embedded-position and repeated-window checks are reset so that they start afresh
// with this connection.
bool FlyCaptureCamera::Connect(int index) {
  if (!(ApplyStrobe(index) && ApplyGainMethod(index) && SetRate(index))) {
    Stop(index);
    return false;
  }
  embeddedConfirmed_ = false;
  embeddedTopsZero_ = true;
  hasPreviousImageWindow_ = false;
  return true;
}

// Counts every attempt and stamps the frame time even when the grab fails. A good image is kept in
// lastImage_ for Place.
GrabOutcome FlyCaptureCamera::Grab() {
  state_.CountGrab();
  if (!contextCreated_) return GrabOutcome::kBad;
  FlyCaptureImage image{};
  const FlyCaptureError result = fly_.flycaptureGrabImage2(context_, &image);
  state_.frameTimeMs = GetTimeMs(false);
  if (result != FLYCAPTURE_OK) {
    state_.GrabFailed(
        FormatClassic("**** GetNewImage: flycaptureGrabImage2() failed - Return value = %d",
                      static_cast<int>(result)));
    return GrabOutcome::kBad;
  }
  if (image.pData == nullptr) return GrabOutcome::kBad;
  lastImage_ = image;
  state_.image.grabbed = image.pData;

  // On frames with counter up to 2, bytes 6..7 of the first row are read big-endian as the
  // embedded window top. Only if every checked value is 0 is the embedded position trusted,
  // decided at frame 2. For example, bytes 0x01, 0x20 give 288 and leave it untrusted.
  const std::int32_t frame = state_.frameCounter.load(std::memory_order_relaxed);
  if (embeddedPosition_ && frame <= 2 && image.rows > 0 && image.cols >= 8) {
    const int top = (image.pData[6] << 8) | image.pData[7];
    if (top != 0) embeddedTopsZero_ = false;
    if (frame == 2) embeddedConfirmed_ = embeddedTopsZero_;
  }
  // A frame whose window data equals the previous frame's is counted in matchingFrames and
  // returned as bad.
  const bool repeated = hasPreviousImageWindow_ && SameWindow(image.window, previousImageWindow_);
  previousImageWindow_ = image.window;
  hasPreviousImageWindow_ = true;
  if (repeated) {
    ++state_.matchingFrames;
    return GrabOutcome::kBad;
  }
  return GrabOutcome::kGood;
}

// Places the full frame unless the row can window and tracking is on. With a window, the embedded
// top is used only if it was confirmed during the early frames. It is limited to image height
// minus grab height (1024 − 200 allows at most 824), and the first such clamp is logged once per
// object.
bool FlyCaptureCamera::Place() {
  const GrabbedPixels frame{lastImage_.pData, lastImage_.rowInc, lastImage_.cols, lastImage_.rows};
  if (!(CurrentRow().windowCapable && state_.window.trackingWindow)) {
    return PlaceFullFrame(state_, frame);
  }
  std::optional<std::int32_t> embeddedTop;
  if (embeddedConfirmed_ && frame.widthPix >= 8 && frame.pixels != nullptr) {
    std::int32_t top = (frame.pixels[6] << 8) | frame.pixels[7];
    const std::int32_t highest = std::max(state_.image.heightPix - state_.window.grabHeight, 0);
    if (top > highest) {
      if (!clampLogged_) {
        clampLogged_ = true;
        LogMessage(
            FormatClassic("**** GetNewImage: embedded window top %d moved up to %d", top, highest));
      }
      top = highest;
    }
    embeddedTop = top;
  }
  // columns is false because this camera's window always spans the full width, so its left edge is
  // 0.
  return PlaceWindow(state_, frame, false, embeddedTop);
}

// Restarts custom image mode 0 at column 0 and requestedTop, with the row width and grab height,
// at the configured bus bandwidth percentage, in 8-bit mono. The first call is logged either way;
// later calls are logged only on failure.
bool FlyCaptureCamera::ApplyWindow(int index) {
  const DeviceTypeRow& row = state_.table[index];
  const FrameWindowGeometry& w = state_.window;
  const float bandwidth = static_cast<float>(Options().camera.Camera_BusBandwidthPercentage);
  bool ok = false;
  if (contextCreated_) {
    fly_.flycaptureStop(context_);
    ok = fly_.flycaptureStartCustomImage(context_, 0, 0, static_cast<unsigned>(w.requestedTop),
                                         static_cast<unsigned>(row.widthPix),
                                         static_cast<unsigned>(w.grabHeight), bandwidth,
                                         FLYCAPTURE_MONO8) == FLYCAPTURE_OK;
  }
  const bool first = firstRateCall_;
  firstRateCall_ = false;
  if (first || !ok) {
    const char* format =
        first ? (ok ? "SetCameraRate success - FirstTime: Mode = %d  Left = %d  Top = %d  "
                      "Width = %d  Height = %d  bw = %f"
                    : "**** SetCameraRate failure - FirstTime: Mode = %d  Left = %d  Top = %d  "
                      "Width = %d  Height = %d  bw = %f")
              : "**** SetCameraRate failure: Mode = %d  Left = %d  Top = %d  Width = %d  "
                "Height = %d  bw = %f";
    LogMessage(FormatClassic(format, 0, 0, w.requestedTop, row.widthPix, w.grabHeight,
                             static_cast<double>(bandwidth)));
  }
  return ok;
}

// Moves the window by writing requestedTop into the position register, without restarting the
// image mode.
bool FlyCaptureCamera::ApplyWindowPosition() {
  return contextCreated_ && SetRegister(kWindowPositionRegister,
                                        static_cast<unsigned long>(state_.window.requestedTop));
}

// The shutter is 6 ms with strobe and 30 ms without, 0 when capture is disabled, and 30 ms for the
// no-strobe row whatever else applies.
bool FlyCaptureCamera::ApplyStrobe(int index) {
  double shutterMs = strobe_ ? 6.0 : 30.0;
  if (!Options().processing.Processing_EnableCapture) shutterMs = 0.0;
  if (index == kRowDragonflyVgaPlain) shutterMs = 30.0;
  if (!contextCreated_) return false;

  bool ok = true;
  if (fly_.flycaptureSetCameraAbsProperty(context_, FLYCAPTURE_SHUTTER,
                                          static_cast<float>(shutterMs)) != FLYCAPTURE_OK) {
    LogMessage("**** SetCameraStrobe: setting FLYCAPTURE_SHUTTER failed");
    ok = false;
  }
  if (index == kRowDragonflyVgaPlain || !strobe_) return ok;

  // These two rows get a delay count derived from the shutter (6 ms gives 5), which must lie in
  // 0..255, and a fixed duration value. A failed duration write ends the call with false at once.
  if (index == kRowDragonflyVga || index == kRowDragonflyXga) {
    if (!SetRegister(kGpioStrobeRegister, kGpioStrobeValue)) {
      LogMessage("**** SetCameraStrobe: strobe setup 1 failed");
      ok = false;
    }
    const long delay = std::lround(shutterMs) - 1;
    if (delay < 0 || delay > 255 ||
        !SetRegister(kStrobeDelayRegister, static_cast<unsigned long>(delay))) {
      LogMessage("**** SetCameraStrobe: strobe setup 2 failed");
      ok = false;
    }
    if (!SetRegister(kStrobeDurationRegister, kStrobeDurationShortRows)) {
      LogMessage("**** SetCameraStrobe: strobe setup 3 failed");
      return false;
    }
    return ok;
  }
  if (!SetRegister(kGpioStrobeRegister, kGpioStrobeValue)) {
    LogMessage("**** SetCameraStrobe: strobe setup 4 failed");
    ok = false;
  }
  // The other rows get the duration in strobe ticks; 6 ms gives 6144.
  const long ticks = std::lround(shutterMs / 1000.0 * kStrobeTicksPerSecond);
  if (!SetRegister(kStrobeDurationRegister, static_cast<unsigned long>(ticks))) {
    LogMessage("**** SetCameraStrobe: strobe setup 5 failed");
    return false;
  }
  return ok;
}

// For auto exposure and then gain, reads the property and writes it back switched on with
// automatic mode off, keeping its values. It then sets the absolute gain in dB. The " 2" suffix
// only marks the log messages for manual gain.
bool FlyCaptureCamera::SetGain(double gainDb, bool automatic) {
  const std::string suffix = automatic ? "" : " 2";
  for (const auto& [property, name] :
       {std::pair{FLYCAPTURE_AUTO_EXPOSURE, "FLYCAPTURE_AUTO_EXPOSURE"},
        std::pair{FLYCAPTURE_GAIN, "FLYCAPTURE_GAIN"}}) {
    bool onePush = false, onOff = false, autoMode = false;
    int valueA = 0, valueB = 0;
    if (fly_.flycaptureGetCameraPropertyEx(context_, property, &onePush, &onOff, &autoMode, &valueA,
                                           &valueB) != FLYCAPTURE_OK) {
      LogMessage(std::string("**** SetCameraGainMethod: getting ") + name + suffix + " failed");
      return false;
    }
    if (fly_.flycaptureSetCameraPropertyEx(context_, property, onePush, true, false, valueA,
                                           valueB) != FLYCAPTURE_OK) {
      LogMessage(std::string("**** SetCameraGainMethod: setting ") + name + suffix + " failed");
      return false;
    }
  }
  if (fly_.flycaptureSetCameraAbsProperty(context_, FLYCAPTURE_GAIN, static_cast<float>(gainDb)) !=
      FLYCAPTURE_OK) {
    LogMessage("**** SetCameraGainMethod: setting FLYCAPTURE_GAIN" + suffix + " Abs failed");
    return false;
  }
  return true;
}

bool FlyCaptureCamera::ApplyGainMethod(int /*index*/) {
  if (!contextCreated_) return false;
  const CameraOptions& camera = Options().camera;
  // Camera_GainMethod 1 takes the configured percentage; any other value takes the layer's current
  // automatic percentage. Either way the camera receives a fixed dB value, so 25 % becomes 6 dB.
  const bool manual = camera.Camera_GainMethod == 1;
  const double percent = manual ? camera.Camera_GainValue : state_.autoGainPercent;
  return SetGain(percent * kMaxGainDb / 100.0, !manual);
}

// Changes only the absolute gain, leaving property modes as ApplyGainMethod set them; a failure is
// ignored.
void FlyCaptureCamera::ApplyAutoGain(double gainPercent) {
  if (!contextCreated_) return;
  const double gainDb = gainPercent * kMaxGainDb / 100.0;
  fly_.flycaptureSetCameraAbsProperty(context_, FLYCAPTURE_GAIN, static_cast<float>(gainDb));
}

void FlyCaptureCamera::WriteOutputLineRegister(std::uint32_t address, std::uint32_t value) {
  if (!contextCreated_ || !fly_.isLoaded()) return;
  fly_.flycaptureSetCameraRegister(context_, address, value);
}

}  // namespace vistrel
