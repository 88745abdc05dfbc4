// The camera layer's facade: the life cycle (finding the attached camera, setting up and
// connecting the stored or chosen device, stopping it, its serial number), the choice of the
// backend, and what every grab and every setting shares.
#include "CVideoCap.h"

#include <cstring>
#include <new>
#include <utility>

#include "ClassicLocale.h"
#include "Clock.h"
#include "Log.h"
#include "Sondrel2Binding.h"

namespace vistrel {
namespace {

// Captures slower than this, from before the grab to after placing, are logged.
constexpr double kSlowCaptureMs = 250.0;
constexpr double kAutoGainIntervalMs = 50.0;
// Divided by the binning for cameras that bin: binning 2 gives 1296 x 972.
constexpr std::int32_t kSensorWidthPix = 2592;  // the binned image of the Sumix camera
constexpr std::int32_t kSensorHeightPix = 1944;

// Outside the table, Connect and Stop fall back to the none row, SetCameraRate returns false, and
// strobe and gain count as done (true).
bool ValidIndex(int index) { return index >= 0 && index < kDeviceTypeCount; }

double Now() { return GetTimeMs(false); }

}  // namespace

// Every backend keeps a reference to state_, which is declared before them and so is constructed
// first. The fallback blocks make options and stored never null.
CVideoCap::CVideoCap(Sondrel2Binding& binding)
    : sondrel2_(state_, binding),
      flyCapture_(state_),
      sumix_(state_),
      testImage_(state_),
      mightex_(state_),
      none_(state_) {
  state_.options = &fallbackOptions_;
  state_.stored = &fallbackStored_;
}

CVideoCap::CVideoCap() : CVideoCap(ProcessSondrel2()) {}

CVideoCap::~CVideoCap() = default;

// Null pointers in the environment fall back to the layer's own blocks, so storedChoice() stays
// non-null.
void CVideoCap::SetEnvironment(CameraEnvironment environment) {
  environment_ = std::move(environment);
  state_.options = environment_.options != nullptr ? environment_.options : &fallbackOptions_;
  state_.stored = environment_.stored != nullptr ? environment_.stored : &fallbackStored_;
}

// kDeviceNone and any unlisted kind get the NoCamera backend.
CameraBackend& CVideoCap::BackendFor(DeviceKind kind) {
  switch (kind) {
    case kDeviceTestImage:
      return testImage_;
    case kDeviceFlyCapture:
      return flyCapture_;
    case kDeviceMightex:
      return mightex_;
    case kDeviceLibrary:
      return sondrel2_;
    case kDeviceSumix:
      return sumix_;
    case kDeviceNone:
      break;
  }
  return none_;
}

// The families are tried in this order, and the first that opens ends the search. For the device
// library only a library that did not load is logged as a failure; any other result moves on
// without a line.
bool CVideoCap::InitializeCamera() {
  const Sondrel2Camera::OpenResult device = sondrel2_.Open();
  if (device == Sondrel2Camera::kOpened) {
    LogMessage("InitializeCamera: Sondrel2 camera successfully initialized");
    return true;
  }
  if (device == Sondrel2Camera::kLibraryNotLoaded) {
    LogMessage("**** InitializeCamera: Sondrel2 camera not initialized");
  }

  if (flyCapture_.Initialize()) {
    LogMessage("InitializeCamera: PGR camera successfully initialized");
    return true;
  }
  LogMessage("**** InitializeCamera: PGR camera not initialized");

  if (sumix_.Open()) {
    LogMessage("InitializeCamera: SMX camera successfully initialized");
    return true;
  }
  LogMessage("**** InitializeCamera: SMX camera not initialized");
  state_.selectedRow = kRowNone;
  return false;
}

// A stored name equal to the device library row's description selects that row before the stored
// choice is checked.
int CVideoCap::SetupHardware() {
  VideoCapSettings& stored = *state_.stored;
  if (stored.CurrentDevName == state_.table[kRowSondrel2].description) {
    state_.selectedRow = kRowSondrel2;
  }

  const DeviceTypeRow& storedRow = currentRow();
  // The stored row must both be detected and carry the stored name; otherwise the stored id is
  // reset and the user must choose. When hidden or without a dialog, the result is cancel.
  if (storedRow.detected && storedRow.description == stored.CurrentDevName) {
    if (!ConnectCamera(currentIndex())) return kHardwareConnectFailed;
  } else {
    stored.CurrentDevID = kRowNone;
    if (environment_.hidden || !environment_.runVideoHardwareDialog) return kHardwareCancelled;
    if (environment_.runVideoHardwareDialog() != 0) return kHardwareCancelled;
    // currentIndex is read again after the dialog, which stored the user's choice.
    if (!ConnectCamera(currentIndex())) return kHardwareChoiceConnectFailed;
  }

  // The image is sized, and hardwareReady_ set, only on success; ReapplyOptions and the resize in
  // SetCameraRate wait for it.
  SizeImage();
  hardwareReady_ = true;
  return kHardwareReady;
}

bool CVideoCap::SizeImage() {
  CameraImage& image = state_.image;
  const bool binned = backend_->BinnedImage();
  // The full size is set equal to the image size. The returned flag lets SetCameraRate drop a
  // window placed in the old size.
  const std::int32_t widthPix = binned ? kSensorWidthPix / state_.Binning() : currentRow().widthPix;
  const std::int32_t heightPix =
      binned ? kSensorHeightPix / state_.Binning() : currentRow().heightPix;
  const bool changed = widthPix != image.widthPix || heightPix != image.heightPix;
  image.widthPix = image.fullWidthPix = widthPix;
  image.heightPix = image.fullHeightPix = heightPix;
  return changed;
}

// Width x height plus 16384 bytes, zero-filled; nothrow allocation, so a failure leaves all three
// image pointers null and returns false.
bool CVideoCap::AllocateOwnBuffer(const DeviceTypeRow& row) {
  FreeOwnBuffer();
  const std::size_t bytes =
      static_cast<std::size_t>(row.widthPix) * static_cast<std::size_t>(row.heightPix) +
      kOwnBufferExtraBytes;
  state_.ownBuffer.reset(new (std::nothrow) std::uint8_t[bytes]());
  CameraImage& image = state_.image;
  image.grabbed = image.processing = image.display = state_.ownBuffer.get();
  return state_.ownBuffer != nullptr;
}

// Only pointers that aim at the own buffer are cleared, and before it is freed, so none is left
// pointing at freed memory and pointers to other buffers stay.
void CVideoCap::FreeOwnBuffer() {
  CameraImage& image = state_.image;
  const std::uint8_t* own = state_.ownBuffer.get();
  if (image.grabbed == own) image.grabbed = nullptr;
  if (image.processing == own) image.processing = nullptr;
  if (image.display == own) image.display = nullptr;
  state_.ownBuffer.reset();
}

bool CVideoCap::ConnectCamera(int index) {
  if (!ValidIndex(index)) index = kRowNone;
  const DeviceTypeRow& row = state_.table[index];
  // The backend is chosen before anything can fail, so after a failed connection later grabs still
  // go to this row's backend.
  backend_ = &BackendFor(row.kind);
  // When allocation fails, the backend's Connect is not tried.
  if (!AllocateOwnBuffer(row) || !backend_->Connect(index)) {
    FreeOwnBuffer();
    imageReady_ = false;
    LogMessage("**** Camera connection failed");
    return false;
  }
  // A new connection starts the frame count from 0 and forgets the previous frame's tracking
  // state.
  state_.frameCounter.store(0, std::memory_order_relaxed);
  state_.window.previousTracking = false;
  LogMessage("Camera connection succeeded");
  return true;
}

bool CVideoCap::StopCamera(int index) {
  if (!ValidIndex(index)) index = kRowNone;
  // The backend of the given row's kind is stopped, which need not be the connected one.
  const bool stopped = BackendFor(state_.table[index].kind).Stop(index);
  FreeOwnBuffer();
  imageReady_ = false;
  return stopped;
}

std::uint32_t CVideoCap::ReadCameraSerialNumber() {
  // Asked of the selected row's backend, not of the connected row's.
  return BackendFor(state_.table[state_.selectedRow].kind).SerialNumber();
}

PackedPixels CVideoCap::CurrentImage() const { return backend_->CurrentImage(); }

void CVideoCap::GetNewImage() {
  // Taken before the grab, so the capture time covers both the grab and the placing.
  const double t0 = Now();
  switch (backend_->Grab()) {
    case GrabOutcome::kDropped:
      imageReady_ = false;
      return;
    case GrabOutcome::kBad:
      BadFrame();
      return;
    case GrabOutcome::kGood:
      GoodFrame(t0);
      return;
  }
}

// The counts grow until the next good frame resets them; the log line is limited to one per second
// through lastBadFrameLogMs_.
void CVideoCap::BadFrame() {
  ++state_.badFrames;
  ++state_.grabFailures;
  LogAtMostOncePerSecond(
      lastBadFrameLogMs_,
      FormatClassic(
          "**** Bad Frame Count = %d  GrabImage2 Failure Count = %d Matching Frames Count = %d",
          state_.badFrames, state_.grabFailures, state_.matchingFrames));
  imageReady_ = false;
}

void CVideoCap::GoodFrame(double t0Ms) {
  // A frame that cannot be placed counts as bad.
  if (!backend_->Place()) {
    BadFrame();
    return;
  }
  state_.badFrames = state_.grabFailures = state_.matchingFrames = 0;
  const double captureMs = Now() - t0Ms;
  if (captureMs > kSlowCaptureMs) {
    LogMessage(FormatClassic("**** Video Capture Time too long %5.1lf", captureMs));
  }
  // Only with gain method 0, at most once every 50 ms; the starting value of -1e9 lets the first
  // good frame take a step.
  if (state_.options->camera.Camera_GainMethod == 0 &&
      Now() - lastAutoGainMs_ > kAutoGainIntervalMs) {
    lastAutoGainMs_ = Now();
    AutoGainStep(CurrentImage());
  }
  // The image carries its own size in its first bytes: the size it was delivered at.
  const PackedPixels current = CurrentImage();
  // The check skips writing the size into an image too small to hold two int32 values.
  if (current.bytes() >= 2 * sizeof(std::int32_t)) {
    std::uint8_t* processing = state_.image.processing;
    std::memcpy(processing, &current.widthPix, sizeof(std::int32_t));
    std::memcpy(processing + sizeof(std::int32_t), &current.heightPix, sizeof(std::int32_t));
  }
  imageReady_ = true;
}

bool CVideoCap::SetCameraRate(int index) {
  if (!ValidIndex(index)) return false;
  // A binning changed since the camera was set up (a camera preset applied while it runs) is
  // taken up here: the camera delivers frames of the new binned size from now on, and the image
  // is sized by them. A window placed in the old image's pixels would be meaningless in the new
  // one, so the camera goes back to the full frame until the eyes are found again.
  if (hardwareReady_ && SizeImage()) state_.window.trackingWindow = false;
  // The backend's result; an index outside the table returns false before any resizing.
  return backend_->SetRate(index);
}

void CVideoCap::ReapplyOptions() {
  if (!hardwareReady_) return;
  const int index = currentIndex();
  // Strobe, then gain method, then rate; their results are not checked.
  SetCameraStrobe(index);
  SetCameraGainMethod(index);
  SetCameraRate(index);
}

bool CVideoCap::MoveTrackingWindow() { return backend_->MoveWindow(currentIndex()); }

bool CVideoCap::SetCameraStrobe(int index) {
  if (!ValidIndex(index)) return true;
  return backend_->ApplyStrobe(index);
}

bool CVideoCap::SetCameraGainMethod(int index) {
  if (!ValidIndex(index)) return true;
  return backend_->ApplyGainMethod(index);
}

void CVideoCap::AutoGainStep(const PackedPixels& image) {
  if (image.bytes() == 0) return;
  // The packed image has no row padding, so its width serves as the stride; the backend chooses
  // the sample area.
  const int level = BrightLevel(image.pixels, image.widthPix, backend_->AutoGainArea(image));
  // A level of -1 (no sample found) or 0 leaves the gain where it was, but it is still applied to
  // the camera again.
  state_.autoGainPercent = NextAutoGain(state_.autoGainPercent, level);
  backend_->ApplyAutoGain(state_.autoGainPercent);
}

void CVideoCap::WriteOutputLineRegister(std::uint32_t address, std::uint32_t value) {
  backend_->WriteOutputLineRegister(address, value);
}

void CVideoCap::WriteOutputLineExpander(std::uint8_t value) {
  backend_->WriteOutputLineExpander(value);
}

bool CVideoCap::CameraFrameIndex(std::int64_t& index) { return backend_->CameraFrameIndex(index); }

// A function-local static: built on first call, over the process's device-library binding.
CVideoCap& ProcessVideoCap() {
  static CVideoCap camera;
  return camera;
}

}  // namespace vistrel
