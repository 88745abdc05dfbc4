// The camera layer's life cycle: finding the attached camera, setting up and connecting the
// stored or chosen device, stopping it, and its serial number.
#include "CVideoCap.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "Log.h"
#include "Sondrel2Binding.h"

namespace vistrel {
namespace {

bool ValidIndex(int index) { return index >= 0 && index < kDeviceTypeCount; }

}  // namespace

CVideoCap::CVideoCap() : table_(MakeDeviceTypeTable()) {
  environment_.options = &fallbackOptions_;
  environment_.stored = &fallbackStored_;
}

CVideoCap::~CVideoCap() {
  if (sumixHandle_ >= 0 && sumix_.isLoaded()) sumix_.CxCloseDevice(sumixHandle_);
  if (contextCreated_ && fly_.isLoaded()) fly_.flycaptureDestroyContext(context_);
}

void CVideoCap::SetEnvironment(CameraEnvironment environment) {
  environment_ = std::move(environment);
  if (environment_.options == nullptr) environment_.options = &fallbackOptions_;
  if (environment_.stored == nullptr) environment_.stored = &fallbackStored_;
}

int CVideoCap::currentIndex() const {
  const int index = environment_.stored->CurrentDevID;
  return ValidIndex(index) ? index : kRowNone;
}

std::int32_t CVideoCap::Binning() const {
  const std::int32_t b = std::abs(options().CustomParams_Binning);
  return b == 0 ? 1 : b;
}

bool CVideoCap::InitializeCamera() {
  const int sondrel2 = OpenSondrel2Device();
  if (sondrel2 == 0) {
    LogMessage("InitializeCamera: Sondrel2 camera successfully initialized");
    return true;
  }
  if (sondrel2 == 1) LogMessage("**** InitializeCamera: Sondrel2 camera not initialized");

  if (InitializePGRCamera()) {
    LogMessage("InitializeCamera: PGR camera successfully initialized");
    return true;
  }
  LogMessage("**** InitializeCamera: PGR camera not initialized");

  if (OpenSumixCamera()) {
    LogMessage("InitializeCamera: SMX camera successfully initialized");
    return true;
  }
  LogMessage("**** InitializeCamera: SMX camera not initialized");
  selectedRow_ = kRowNone;
  return false;
}

int CVideoCap::SetupHardware() {
  VideoCapSettings& stored = *environment_.stored;
  if (stored.CurrentDevName == table_[kRowSondrel2].description) selectedRow_ = kRowSondrel2;

  const DeviceTypeRow& storedRow = table_[currentIndex()];
  if (storedRow.detected && storedRow.description == stored.CurrentDevName) {
    if (!ConnectCamera(currentIndex())) return kHardwareConnectFailed;
  } else {
    stored.CurrentDevID = kRowNone;
    if (environment_.hidden || !environment_.runVideoHardwareDialog) return kHardwareCancelled;
    if (environment_.runVideoHardwareDialog() != 0) return kHardwareCancelled;
    if (!ConnectCamera(currentIndex())) return kHardwareChoiceConnectFailed;
  }

  const DeviceTypeRow& row = currentRow();
  const bool binned =
      row.kind == kDeviceSumix ||
      (row.kind == kDeviceLibrary &&
       DeviceLib_IsSettingSupported(ProcessSondrel2().device(), "DeviceBinning") == 0);
  if (binned) {
    image_.widthPix = 2592 / Binning();
    image_.heightPix = 1944 / Binning();
  } else {
    image_.widthPix = row.widthPix;
    image_.heightPix = row.heightPix;
  }
  image_.fullWidthPix = image_.widthPix;
  image_.fullHeightPix = image_.heightPix;
  hardwareReady_ = true;
  return kHardwareReady;
}

bool CVideoCap::AllocateOwnBuffer(const DeviceTypeRow& row) {
  FreeOwnBuffer();
  const std::size_t bytes =
      static_cast<std::size_t>(row.widthPix) * static_cast<std::size_t>(row.heightPix) +
      kOwnBufferExtraBytes;
  ownBuffer_.reset(new (std::nothrow) std::uint8_t[bytes]());
  image_.grabbed = image_.processing = image_.display = ownBuffer_.get();
  return ownBuffer_ != nullptr;
}

void CVideoCap::FreeOwnBuffer() {
  if (image_.grabbed == ownBuffer_.get()) image_.grabbed = nullptr;
  if (image_.processing == ownBuffer_.get()) image_.processing = nullptr;
  if (image_.display == ownBuffer_.get()) image_.display = nullptr;
  ownBuffer_.reset();
}

bool CVideoCap::ConnectCamera(int index) {
  if (!ValidIndex(index)) index = kRowNone;
  const DeviceTypeRow& row = table_[index];
  bool connected = AllocateOwnBuffer(row);
  if (connected && row.kind == kDeviceSumix) {
    sumixBuffer_.reset(new (std::nothrow) std::uint8_t[CX_FRAME_BUFFER_BYTES]());
    connected = sumixBuffer_ != nullptr;
  }
  if (connected) {
    switch (row.kind) {
      case kDeviceTestImage: {
        pixelUnitX_ = pixelUnitY_ = offsetUnitX_ = offsetUnitY_ = 2;
        const double fovYMm = environment_.stored->FOVYMM > 0.0 ? environment_.stored->FOVYMM : 1.0;
        bandHeight_ = 2 * static_cast<std::int32_t>(std::trunc(row.heightPix / fovYMm * 40 * 0.5));
        testImageLoaded_ = false;
        break;
      }
      case kDeviceLibrary:
        connected = StartSondrel2Device();
        break;
      case kDeviceFlyCapture:
      case kDeviceMightex:
        connected = SetCameraStrobe(index) && SetCameraGainMethod(index) && SetCameraRate(index);
        if (!connected) StopCamera(index);
        break;
      case kDeviceSumix:
        connected = StartSumixCamera(index);
        break;
      default:  // no device: nothing to connect
        connected = false;
        break;
    }
  }
  if (!connected) {
    FreeOwnBuffer();
    LogMessage("**** Camera connection failed");
    return false;
  }
  frameCounter_.store(0, std::memory_order_relaxed);
  embeddedConfirmed_ = false;
  embeddedTopsZero_ = true;
  hasPreviousImageWindow_ = false;
  previousTracking_ = false;
  sumixPreviousTracking_ = trackingWindow_;
  sumixDropCountdown_ = 0;
  LogMessage("Camera connection succeeded");
  return true;
}

bool CVideoCap::StopCamera(int index) {
  if (!ValidIndex(index)) index = kRowNone;
  bool stopped = true;
  switch (table_[index].kind) {
    case kDeviceLibrary: {
      const Sondrel2Entries& entries = ProcessSondrel2().entries();
      stopped = entries.SondrelDevice_Stop != nullptr &&
                entries.SondrelDevice_Stop(ProcessSondrel2().device()) == 0;
      break;
    }
    case kDeviceFlyCapture:
      StopPGRCamera(index);
      break;
    case kDeviceSumix:
      StopSumixCamera();
      break;
    default:
      break;
  }
  FreeOwnBuffer();
  imageReady_ = false;
  return stopped;
}

std::uint32_t CVideoCap::ReadCameraSerialNumber() {
  switch (table_[selectedRow_].kind) {
    case kDeviceLibrary: {
      SondrelDeviceInfo info{};
      if (DeviceLib_GetInfo(ProcessSondrel2().device(), &info) != 0) return 0;
      info.serialNumber[sizeof(info.serialNumber) - 1] = '\0';
      return static_cast<std::uint32_t>(std::strtoul(info.serialNumber, nullptr, 10));
    }
    case kDeviceFlyCapture:
      return static_cast<std::uint32_t>(pgrInfo_.serialNumber);
    case kDeviceSumix:
      return sumixSerial_;
    default:
      return 0;
  }
}

CVideoCap& ProcessVideoCap() {
  static CVideoCap camera;
  return camera;
}

}  // namespace vistrel
