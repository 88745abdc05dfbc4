// The camera layer's FlyCapture cameras (device kind 3): the camera search with its set-up of
// shutter, outputs, custom image mode and embedded frame information, the choice of the table
// row by model and sensor, and stopping the camera.
#include <cstring>
#include <string>

#include "CVideoCap.h"
#include "ClassicLocale.h"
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
// The grab timeout in ms passed to flycaptureSetGrabTimeoutEx.
constexpr unsigned long kGrabTimeoutMs = 2000;

void LogPGRFailure(const char* call) {
  LogMessage(std::string("**** InitializePGRCamera: ") + call + " failed");
}

// A plain substring test, used to match the model and sensor strings against the table.
bool Contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

}  // namespace

// On any failure, a context already created is destroyed and contextCreated_ is cleared. Later
// grabs, rate and gain calls and StopPGRCamera test that flag before touching the camera.
bool CVideoCap::InitializePGRCamera() {
  if (InitializePGRCameraSteps()) {
    LogMessage("Camera initialization succeeded");
    return true;
  }
  if (contextCreated_) {
    fly_.flycaptureDestroyContext(context_);
    contextCreated_ = false;
    context_ = nullptr;
  }
  LogMessage("**** Camera initialization failed");
  return false;
}

// The steps run in order: load the library, require exactly one camera, create a fresh context,
// initialise it and read its info. Log-only queries follow, then the shutter and output setup,
// whose failures are collected, then the custom-image query, which fails at once. After that come
// the units, the deferred setup failure, the row choice and the embedded data.
bool CVideoCap::InitializePGRCameraSteps() {
  if (!fly_.Load()) {
    LogMessage("**** InitializePGRCamera: the FlyCapture library cannot be loaded");
    return false;
  }
  unsigned int cameras = 0;
  // If the count cannot be read, one camera is assumed and the search continues.
  if (fly_.flycaptureBusCameraCount(&cameras) != FLYCAPTURE_OK) {
    LogMessage("**** InitializePGRCamera: flycaptureBusCameraCount failed - continue anyway");
    cameras = 1;
  }
  // Zero cameras or several cameras both fail and clear the selected row.
  if (cameras != 1) {
    LogMessage("**** InitializePGRCamera: Error - NumPGRCameras not equal to 1");
    selectedRow_ = kRowNone;
    return false;
  }

  // Any context left from an earlier attempt is destroyed before a new one is made.
  if (contextCreated_) fly_.flycaptureDestroyContext(context_);
  contextCreated_ = false;
  if (fly_.flycaptureCreateContext(&context_) != FLYCAPTURE_OK) {
    LogPGRFailure("flycaptureCreateContext");
    return false;
  }
  contextCreated_ = true;
  if (fly_.flycaptureInitialize(context_, 0) != FLYCAPTURE_OK) {
    LogPGRFailure("flycaptureInitialize");
    return false;
  }
  if (fly_.flycaptureGetCameraInfo(context_, &pgrInfo_) != FLYCAPTURE_OK) {
    LogPGRFailure("flycaptureGetCameraInfo");
    return false;
  }
  // The strings are terminated because they are later read with strstr and %s.
  pgrInfo_.modelName[sizeof(pgrInfo_.modelName) - 1] = '\0';
  pgrInfo_.sensorInfo[sizeof(pgrInfo_.sensorInfo) - 1] = '\0';
  LogMessage(FormatClassic("InitializePGRCamera: SN = %lu", pgrInfo_.serialNumber));
  LogMessage(FormatClassic("InitializePGRCamera: Device Name = %s", pgrInfo_.modelName));
  LogMessage(FormatClassic("InitializePGRCamera: Sensor = %s", pgrInfo_.sensorInfo));

  // Memory channels and firmware: for the log only.
  unsigned int channel = 0;
  unsigned int channels = 0;
  if (fly_.flycaptureGetMemoryChannel(context_, &channel, &channels) == FLYCAPTURE_OK) {
    LogMessage(FormatClassic("InitializePGRCamera: Memory Channel = %u of %u", channel, channels));
  } else {
    LogMessage("**** InitializePGRCamera: flycaptureGetMemoryChannel failed - continue anyway");
  }
  if (fly_.flycaptureRestoreFromMemoryChannel(context_, 0) != FLYCAPTURE_OK) {
    LogMessage(
        "**** InitializePGRCamera: flycaptureRestoreFromMemoryChannel failed - continue anyway");
  }
  unsigned long firmware = 0;
  if (fly_.flycaptureGetCameraRegister(context_, kFirmwareRegister, &firmware) == FLYCAPTURE_OK) {
    // The register is split by bit field. For example, 0x01020345 logs as version 1.2, type 0,
    // number 837.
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
  // The shutter is read and written back with auto off; on/off, one-push and values are kept.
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
  // Each output is set idle, and the first is read back to check that the write took effect.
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
  if (fly_.flycaptureSaveToMemoryChannel(context_, 1) != FLYCAPTURE_OK) {
    LogMessage("**** InitializePGRCamera: flycaptureSaveToMemoryChannel failed - continue anyway");
  }

  // Custom image mode 0 and its units.
  bool available = false;
  unsigned int maxWidth = 0, maxHeight = 0, unitX = 0, unitY = 0, offsetX = 0, offsetY = 0;
  unsigned int formats = 0;
  // Custom image mode 0 must be available, or the camera fails here without checking the setup
  // failures.
  if (fly_.flycaptureQueryCustomImageEx(context_, 0, &available, &maxWidth, &maxHeight, &unitX,
                                        &unitY, &offsetX, &offsetY, &formats) != FLYCAPTURE_OK ||
      !available) {
    LogPGRFailure("flycaptureQueryCustomImageEx");
    return false;
  }
  LogMessage(
      FormatClassic("InitializePGRCamera: Max Image Width = %u  Height = %u", maxWidth, maxHeight));
  // Reported units of 0 become 1. The pixel unit Y rounds band heights in SetCameraRate, and the
  // offset units round window positions in TrackingPosition.
  pixelUnitX_ = unitX > 0 ? static_cast<std::int32_t>(unitX) : 1;
  pixelUnitY_ = unitY > 0 ? static_cast<std::int32_t>(unitY) : 1;
  offsetUnitX_ = offsetX > 0 ? static_cast<std::int32_t>(offsetX) : 1;
  offsetUnitY_ = offsetY > 0 ? static_cast<std::int32_t>(offsetY) : 1;

  // Setup failures are checked only after the units are stored.
  if (setupFailed) return false;
  if (!ChoosePGRRow()) return false;
  return SetUpPGREmbeddedInfo();
}

// The first pass matches the model name alone, in the listed order, and the first match wins. The
// second pass is for Dragonfly rows and also needs a sensor string containing both 640 and 480, or
// both 1024 and 768. Because Contains tests substrings, the list order decides which row a name
// matching several models gets.
bool CVideoCap::ChoosePGRRow() {
  const char* name = pgrInfo_.modelName;
  const char* sensor = pgrInfo_.sensorInfo;
  int chosen = kRowNone;
  for (const int row :
       {kRowChameleon, kRowGrasshopper14, kRowGrasshopper50, kRowFlea2, kRowDragonfly2Sxga}) {
    if (Contains(name, table_[row].model.c_str())) {
      chosen = row;
      break;
    }
  }
  if (chosen == kRowNone) {
    for (const int row :
         {kRowDragonfly2Vga, kRowDragonfly2Xga, kRowDragonflyVga, kRowDragonflyXga}) {
      const bool vga = row == kRowDragonfly2Vga || row == kRowDragonflyVga;
      const bool sensorMatches = vga ? Contains(sensor, "640") && Contains(sensor, "480")
                                     : Contains(sensor, "1024") && Contains(sensor, "768");
      if (Contains(name, table_[row].model.c_str()) && sensorMatches) {
        chosen = row;
        break;
      }
    }
  }
  if (chosen == kRowNone) {
    LogMessage("**** InitializePGRCamera: Model not found");
    return false;
  }

  selectedRow_ = chosen;
  table_[chosen].detected = true;
  // A VGA Dragonfly also marks the plain VGA row as present, so that mode can be chosen as well.
  if (chosen == kRowDragonflyVga || chosen == kRowDragonfly2Vga) {
    table_[kRowDragonflyVgaPlain].detected = true;
  }
  image_.wantedOrientationX = -1;
  image_.wantedOrientationY = chosen == kRowGrasshopper50 ? 1 : -1;
  // FlyCapture always grabs the full row width from left 0, and TrackingPosition does not change
  // these values.
  grabWidth_ = table_[chosen].widthPix;
  requestedLeft_ = 0;
  if (chosen == kRowGrasshopper50 || chosen == kRowFlea2) {
    unsigned long mode = 0;
    // Sets bit 0x100 while keeping the other bits; neither register call is checked.
    fly_.flycaptureGetCameraRegister(context_, kModeControlRegister, &mode);
    fly_.flycaptureSetCameraRegister(context_, kModeControlRegister, mode | 0x100);
  }
  return true;
}

// Writes the wanted embedded-data setting and reads it back. An exact match turns on embedded
// positions, which GrabPGR and PlaceWindow rely on. A timestamp-only read-back still succeeds, but
// without positions. Any other value, including 0 after a failed read, fails the camera.
bool CVideoCap::SetUpPGREmbeddedInfo() {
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

// Does nothing without a context. Otherwise it stops capture, returns the outputs to idle and sets
// the strobe duration to 0 (except for the plain row, whose strobe is never set), then destroys
// the context.
void CVideoCap::StopPGRCamera(int index) {
  if (!contextCreated_) return;
  fly_.flycaptureStop(context_);
  if (index != kRowDragonflyVgaPlain) {
    for (const unsigned long gpio : kGpioRegisters) {
      fly_.flycaptureSetCameraRegister(context_, gpio, kGpioIdleValue);
    }
    fly_.flycaptureSetCameraRegister(context_, kGpioRegisters[0], kGpioIdleValue);
    fly_.flycaptureSetCameraRegister(context_, kStrobeDurationRegister, 0);
  }
  fly_.flycaptureDestroyContext(context_);
  contextCreated_ = false;
  context_ = nullptr;
}

}  // namespace vistrel
