// CVideoCap: the tracker's one camera. It knows the camera models the tracker supports (the
// device-type table), finds which camera is attached (the device library's device, a
// FlyCapture camera or a Sumix camera, in that order), connects it, grabs frames into the image
// the image processor works on, applies the camera settings (frame window, strobe, gain, the
// tracker's automatic gain) and stops it. Every operation switches on the device kind of the
// row in use.
//
// Threads: only the frame thread grabs and applies settings while it runs; user-interface code
// calls InitializeCamera, SetupHardware, ConnectCamera and StopCamera only at start-up or while
// the frame thread is parked or stopped. frameCounter() may be read from any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "CameraImage.h"
#include "DeviceTypeTable.h"
#include "FlyCaptureLibrary.h"
#include "FrameWindow.h"
#include "LiveOptions.h"
#include "SumixLibrary.h"
#include "VideoCapSettings.h"

namespace vistrel {

// Results of SetupHardware.
enum SetupHardwareResult : int {
  kHardwareReady = 0,
  kHardwareConnectFailed = 1,  // the stored camera was found but its connection failed
  kHardwareCancelled = 2,      // the user cancelled the device choice, or the program is hidden
  kHardwareChoiceConnectFailed = 3,  // the device the user chose could not be connected
};

// The Sumix camera's units. Its sensor clock runs at most at 96 MHz, and the bandwidth settings
// are percentages of that; its gain value 128 is the full 24 dB that a gain of 100 percent
// means on every camera. The start, the rate, the manual gain and the automatic gain all
// convert through these two functions.
inline constexpr double kSumixTopClockMHz = 96.0;
inline constexpr double kSumixGainAtFullScale = 128.0;
// The sensor clock in MHz for a bandwidth percentage (the integer part).
std::int32_t SumixSensorClockMHz(std::int32_t bandwidthPercent);
// The SDK's gain value for a gain percentage (the integer part).
std::int32_t SumixGain(double gainPercent);

// What the camera layer needs from the rest of the program. Pointers are not owned and must
// outlive the camera layer's use of them.
struct CameraEnvironment {
  const LiveOptions* options = nullptr;  // the live options block
  VideoCapSettings* stored = nullptr;    // the camera choice the start-up file keeps
  bool hidden = false;                   // no dialog may be shown
  // Runs the video hardware dialog modally: 0 Done (it stored the choice), 2 Cancel.
  std::function<int()> runVideoHardwareDialog;
  // Fills the image (width x height bytes) with the test picture of device kind 1.
  std::function<void(std::uint8_t* pixels, std::int32_t widthPix, std::int32_t heightPix)>
      loadTestImage;
  // Pixels per millimetre of the image in each direction (the image processor's scales); unset:
  // the image size over the stored field of view.
  std::function<void(double& densityXPixPerMm, double& densityYPixPerMm)> imageDensity;
};

class CVideoCap {
 public:
  // Frames of a device-library camera are refused when larger than the image buffers.
  static constexpr std::size_t kMaxFrameBytes = kImageBufferBytes;
  static constexpr std::size_t kOwnBufferExtraBytes = 16'384;

  CVideoCap();
  ~CVideoCap();
  CVideoCap(const CVideoCap&) = delete;
  CVideoCap& operator=(const CVideoCap&) = delete;

  void SetEnvironment(CameraEnvironment environment);
  // The stored camera choice in use (never null).
  const VideoCapSettings* storedChoice() const { return environment_.stored; }

  // Finds the attached camera; true when one was found (the device library's, else a
  // FlyCapture camera, else a Sumix camera). Logs each family's outcome.
  bool InitializeCamera();
  // Connects the stored camera, or the one the user chooses in the video hardware dialog, and
  // sets the image size; a SetupHardwareResult.
  int SetupHardware();
  bool ConnectCamera(int index);
  bool StopCamera(int index);
  // Grabs one frame into the image; imageReady() tells whether it delivered one. An unsupported
  // device kind ends the program (exit code 9).
  void GetNewImage();
  // The camera's serial number (0 for kinds without one).
  std::uint32_t ReadCameraSerialNumber();

  // Camera settings. Each returns false when a camera call failed (logged).
  bool SetCameraRate(int index);
  bool MoveTrackingWindow();
  bool SetCameraStrobe(int index);
  bool SetCameraGainMethod(int index);
  // One step of the automatic gain measured on the image, sampled only inside it.
  void AutoGainStep(const PackedPixels& image);

  // The camera's output lines (frame thread): a FlyCapture camera takes a line as one of its
  // registers, the Sumix camera all of them as its port expander's output byte (register 1).
  // Results are ignored, as for the lines nothing can be done about a failed write; without a
  // connected camera of that family nothing is written.
  void WriteOutputLineRegister(std::uint32_t address, std::uint32_t value);
  void WriteOutputLineExpander(std::uint8_t value);

  // The Sumix camera's frame index since the first frame and the time it was taken; false for
  // other kinds or before the first frame.
  bool SumixFrameIndex(std::int32_t& frameIndex, double& cameraTimeMs);

  // The device-type table and the rows in use.
  const DeviceTypeTable& table() const { return table_; }
  DeviceTypeTable& table() { return table_; }
  int selectedRow() const { return selectedRow_; }
  // The row in use (the stored current device), 0 when the stored index is not a row.
  int currentIndex() const;
  const DeviceTypeRow& currentRow() const { return table_[currentIndex()]; }

  CameraImage& image() { return image_; }
  const CameraImage& image() const { return image_; }
  // The image the processor works on and the display shows now, at the size of the frame
  // actually delivered: a device-library frame comes at the size the device made it (smaller
  // than the sensor while the device downsamples it for a display), every other image has the
  // image size. Every copy of the current image is sized by this. Frame thread, or while it is
  // parked.
  PackedPixels CurrentImage() const;
  // The full-size work image (one of the image buffers); null until start-up allocates them.
  void SetWorkImage(std::uint8_t* work) { image_.work = work; }

  bool imageReady() const { return imageReady_; }
  std::int32_t frameCounter() const { return frameCounter_.load(std::memory_order_relaxed); }
  double frameTimeMs() const { return frameTimeMs_; }
  bool hardwareReady() const { return hardwareReady_; }
  double nominalFrameRate() const { return nominalFrameRate_; }
  double autoGainPercent() const { return autoGainPercent_; }

  // The tracking window, steered by the image processor.
  bool trackingWindow() const { return trackingWindow_; }
  void SetTrackingWindow(bool on) { trackingWindow_ = on; }
  void SetEyeCentre(double xPix, double yPix) {
    eyeCentreXPix_ = xPix;
    eyeCentreYPix_ = yPix;
  }
  double eyeCentreXPix() const { return eyeCentreXPix_; }
  double eyeCentreYPix() const { return eyeCentreYPix_; }
  // The Sumix camera's band width while tracking (0 for other kinds).
  std::int32_t bandWidth() const { return bandWidth_; }
  // Frames until a moved window is where it was asked to be.
  std::int32_t windowCountdown() const { return countdown_; }
  // Where the grabbed window lies in the image.
  std::int32_t grabWidth() const { return grabWidth_; }
  std::int32_t grabHeight() const { return grabHeight_; }
  std::int32_t placedTop() const { return placedTop_; }
  std::int32_t placedLeft() const { return placedLeft_; }
  std::int32_t requestedTop() const { return requestedTop_; }
  std::int32_t requestedLeft() const { return requestedLeft_; }
  double windowFraction() const { return windowFraction_; }

  // Grab statistics since the last good frame.
  std::int32_t badFrameCount() const { return badFrames_; }
  std::int32_t matchingFrameCount() const { return matchingFrames_; }

 private:
  // Device families.
  int OpenSondrel2Device();
  bool StartSondrel2Device();
  bool InitializePGRCamera();
  bool InitializePGRCameraSteps();
  bool ChoosePGRRow();
  bool SetUpPGREmbeddedInfo();
  bool OpenSumixCamera();
  bool StartSumixCamera(int index);
  void StopPGRCamera(int index);
  void StopSumixCamera();

  // Grabbing.
  bool GrabPGR();
  bool GrabSumix();
  bool GrabSondrel2();
  void GrabTestImage();
  void BadFrame();
  void GoodFrame(double t0Ms);
  bool PlaceFrame();
  bool PlaceWindow(const std::uint8_t* source, std::ptrdiff_t sourceStride, std::int32_t widthPix,
                   std::int32_t heightPix);
  bool PlaceFullFrame(const std::uint8_t* source, std::ptrdiff_t sourceStride,
                      std::int32_t widthPix, std::int32_t heightPix);
  void LogAtMostOncePerSecond(double& lastLogMs, const std::string& line);

  // Settings helpers.
  std::int32_t Binning() const;
  void TrackingPosition();
  void MirrorRequestedPosition(int index);
  bool ApplyPGRRate(int index);
  bool ApplySumixWindow();
  bool SetPGRGain(double gainDb, bool automatic);
  void ImageDensity(double& densityX, double& densityY) const;

  bool AllocateOwnBuffer(const DeviceTypeRow& row);
  void FreeOwnBuffer();
  const LiveOptions& options() const { return *environment_.options; }

  DeviceTypeTable table_;
  CameraEnvironment environment_;
  VideoCapSettings fallbackStored_;
  LiveOptions fallbackOptions_{};
  CameraImage image_;

  std::unique_ptr<std::uint8_t[]> ownBuffer_;
  int selectedRow_ = 0;
  std::atomic<std::int32_t> frameCounter_{0};
  bool imageReady_ = false;
  double nominalFrameRate_ = 500.0;
  double autoGainPercent_ = 30.0;
  double windowFraction_ = 0.25;
  double eyeCentreYPix_ = 972.0;
  double eyeCentreXPix_ = 1296.0;
  bool embeddedPosition_ = false;
  bool embeddedConfirmed_ = false;
  bool embeddedTopsZero_ = true;
  bool trackingWindow_ = false;
  std::int32_t grabWidth_ = 0;
  std::int32_t grabHeight_ = 0;
  std::int32_t requestedTop_ = 0;
  std::int32_t requestedLeft_ = 0;
  std::int32_t placedTop_ = 0;
  std::int32_t placedLeft_ = 0;
  std::int32_t pixelUnitX_ = 1;
  std::int32_t pixelUnitY_ = 1;
  std::int32_t offsetUnitX_ = 1;
  std::int32_t offsetUnitY_ = 1;
  std::int32_t countdown_ = 0;
  std::int32_t bandWidth_ = 0;  // Sumix band while tracking
  std::int32_t bandHeight_ = 0;
  bool hardwareReady_ = false;
  double frameTimeMs_ = 0.0;
  double previousFrameTimeMs_ = 0.0;
  bool strobe_ = true;

  // Grab bookkeeping.
  std::int32_t badFrames_ = 0;
  std::int32_t grabFailures_ = 0;
  std::int32_t matchingFrames_ = 0;
  double lastBadFrameLogMs_ = -1e9;
  double lastGrabFailureLogMs_ = -1e9;
  double lastAutoGainMs_ = -1e9;
  bool previousTracking_ = false;
  PixelRect previousWindow_;
  std::int32_t deliveredTop_ = 0;  // where the camera's window lies now, camera coordinates
  std::int32_t deliveredLeft_ = 0;
  bool clampLogged_ = false;
  bool testImageLoaded_ = false;
  bool firstRateCall_ = true;

  // FlyCapture.
  FlyCaptureLibrary fly_;
  FlyCaptureContext context_ = nullptr;
  bool contextCreated_ = false;
  FlyCaptureInfoEx pgrInfo_{};
  FlyCaptureImage lastImage_{};
  FlyCaptureImageWindow previousImageWindow_{};
  bool hasPreviousImageWindow_ = false;

  // Sumix.
  SumixLibrary sumix_;
  int sumixHandle_ = -1;
  std::uint32_t sumixSerial_ = 0;
  std::unique_ptr<std::uint8_t[]> sumixBuffer_;
  std::uint8_t* sumixPixels_ = nullptr;
  bool sumixPreviousTracking_ = false;
  int sumixDropCountdown_ = 0;
  bool sumixIndexBased_ = false;
  std::uint64_t sumixBaseStamp_ = 0;
  double sumixBaseTimeMs_ = 0.0;
  std::int32_t sumixBaseFrame_ = 0;
};

// The tracker's process-wide camera.
CVideoCap& ProcessVideoCap();

}  // namespace vistrel
