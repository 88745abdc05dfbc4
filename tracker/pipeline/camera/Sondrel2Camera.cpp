// The device library's camera behind the camera layer (see Sondrel2Camera.h).
#include "Sondrel2Camera.h"

#include <cstdlib>
#include <string>

#include "ClassicLocale.h"
#include "FatalExit.h"
#include "Log.h"
#include "Sondrel2Binding.h"

namespace vistrel {
namespace {

// Capacity of the id array handed to Enumerate, and the largest count accepted back from it.
constexpr int kMaxDevices = 10;
// Indicator modes written to indicators 0 and 1 once the device's settings are imported.
constexpr int kIndicatorLeftMode = 4;
constexpr int kIndicatorRightMode = 5;

// Whether a frame of the size fits the image buffers.
bool FitsImageBuffers(std::int32_t widthPix, std::int32_t heightPix) {
  // Non-positive sizes are rejected first, so the size_t product is never built from a negative. A
  // 1280 x 1024 sensor needs 1,310,720 bytes at one byte per pixel.
  if (widthPix <= 0 || heightPix <= 0) return false;
  return static_cast<std::size_t>(widthPix) * static_cast<std::size_t>(heightPix) <=
         kImageBufferBytes;
}

}  // namespace

Sondrel2Camera::OpenResult Sondrel2Camera::Open() {
  if (!binding_.isBound()) return kLibraryNotLoaded;
  const Sondrel2Entries& entries = binding_.entries();

  int settings = 0;
  // The pseudo device count is imported before the enumeration. If no settings container can be
  // created, this is skipped and the enumeration still runs.
  if (DeviceLib_CreateSettings(&settings) == 0) {
    entries.SondrelSettings_SetValueInt(settings, "SystemPseudoDeviceCount", 1);
    entries.SondrelAPI_ImportSettings(settings);
  }

  int ids[kMaxDevices] = {};
  // count goes in as the array capacity and comes back as the number found. More than one device
  // is required because the first id is taken as the camera and the last as its pseudo device.
  int count = kMaxDevices;
  SondrelDeviceInfo info{};
  if (entries.SondrelDevice_Enumerate(&count, ids) == 0 && count > 1 && count <= kMaxDevices &&
      DeviceLib_GetInfo(ids[0], &info) == 0) {
    if (FitsImageBuffers(info.sensorWidthPix, info.sensorHeightPix)) {
      // Terminates the serial inside its array, so the concatenation stops there even when the
      // library filled every byte.
      info.serialNumber[sizeof(info.serialNumber) - 1] = '\0';
      DeviceTypeRow& row = state_.table[kRowSondrel2];
      row.heightPix = info.sensorHeightPix;
      row.widthPix = info.sensorWidthPix;
      row.detected = true;
      row.description = std::string(kSondrel2DescriptionPrefix) + info.serialNumber;
      binding_.SetDevices(ids[0], ids[count - 1]);
      state_.selectedRow = kRowSondrel2;
      state_.image.wantedOrientationX = -1;
      state_.image.wantedOrientationY = -1;
      return kOpened;
    }
    LogMessage(FormatClassic(
        "**** InitializeCamera: Sondrel2 frame of %d x %d pixels is larger than the image buffers",
        info.sensorWidthPix, info.sensorHeightPix));
  }
  // Every failure path ends here, so a search that finds no usable camera leaves the library
  // unloaded.
  binding_.Unbind();
  return kNoDevice;
}

bool Sondrel2Camera::Connect(int /*index*/) {
  const int device = binding_.device();
  // The device is started before its settings are imported. DeviceFlipX is written into the
  // binding's own container, which the import then applies.
  if (DeviceLib_Start(device) != 0) return false;
  const int settings = binding_.SettingsContainer();
  DeviceLib_SetValueBool(settings, "DeviceFlipX", false);
  const Sondrel2Entries& entries = binding_.entries();
  if (DeviceLib_ImportDeviceSettings(device, settings) == 0) {
    if (entries.SondrelDevice_SetIndicator != nullptr) {
      entries.SondrelDevice_SetIndicator(device, 0, kIndicatorLeftMode);
      entries.SondrelDevice_SetIndicator(device, 1, kIndicatorRightMode);
    }
    return true;
  }
  // A failed import stops the device again, so Connect leaves no device running when it returns
  // false.
  if (entries.SondrelDevice_Stop != nullptr) entries.SondrelDevice_Stop(device);
  return false;
}

bool Sondrel2Camera::Stop(int /*index*/) {
  const Sondrel2Entries& entries = binding_.entries();
  return entries.SondrelDevice_Stop != nullptr &&
         entries.SondrelDevice_Stop(binding_.device()) == 0;
}

GrabOutcome Sondrel2Camera::Grab() {
  if (!binding_.isBound()) {
    FatalError({9, "*** GetNewImage()  not supported ***", "ERROR", false});
  }
  // Counted before the frame request, so failed requests are counted too.
  state_.CountGrab();
  if (DeviceLib_GetFrame(binding_.device()) != 0) return GrabOutcome::kBad;
  const SondrelFrameData& frame = binding_.frame();
  // The device's timestamp is taken even for records that carry no picture.
  state_.frameTimeMs = frame.timestampMs;
  if (frame.pixels == nullptr) return GrabOutcome::kGood;  // results without a picture
  // The same size rule as FitsImageBuffers. A frame that is empty or too large is reported bad,
  // and the grabbed pointer keeps its previous frame.
  if (frame.widthPix <= 0 || frame.heightPix <= 0 ||
      static_cast<std::size_t>(frame.widthPix) * frame.heightPix > kImageBufferBytes) {
    return GrabOutcome::kBad;
  }
  state_.image.grabbed = frame.pixels;
  return GrabOutcome::kGood;
}

bool Sondrel2Camera::Place() {
  const SondrelFrameData& frame = binding_.frame();
  CameraImage& image = state_.image;
  // Without device pixels, the layer's own buffer serves as both the processing and the display
  // image. false is returned only when that buffer was never allocated.
  if (frame.pixels == nullptr) {
    image.processing = image.display = state_.ownBuffer.get();
    return image.processing != nullptr;
  }
  // The image processor adopts the device's frame size, so it is taken as it comes.
  image.processing = image.display = frame.pixels;
  state_.window.previousTracking = false;
  return true;
}

PackedPixels Sondrel2Camera::CurrentImage() const {
  const SondrelFrameData& frame = binding_.frame();
  // The device frame is reported only while the processing image still points at it. After Place
  // chose the own buffer, the base class answers instead.
  if (frame.pixels != nullptr && state_.image.processing == frame.pixels) {
    return {frame.pixels, frame.widthPix, frame.heightPix};
  }
  return CameraBackend::CurrentImage();
}

std::uint32_t Sondrel2Camera::SerialNumber() const {
  SondrelDeviceInfo info{};
  if (DeviceLib_GetInfo(binding_.device(), &info) != 0) return 0;
  info.serialNumber[sizeof(info.serialNumber) - 1] = '\0';
  // Parses decimal digits up to the first non-digit: "00012345" gives 12345, and a serial that
  // starts with a letter gives 0. The result is then narrowed to 32 bits.
  return static_cast<std::uint32_t>(std::strtoul(info.serialNumber, nullptr, 10));
}

bool Sondrel2Camera::BinnedImage() const {
  // The library answers 0 when the setting is supported.
  return DeviceLib_IsSettingSupported(binding_.device(), "DeviceBinning") == 0;
}

bool Sondrel2Camera::CameraFrameIndex(std::int64_t& index) {
  index = binding_.frame().frameNumber;
  return true;
}

}  // namespace vistrel
