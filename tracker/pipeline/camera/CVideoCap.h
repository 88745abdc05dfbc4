// CVideoCap: the tracker's one camera. It knows the camera models the tracker supports (the
// device-type table), finds which camera is attached (the device library's device, a
// FlyCapture camera or a Sumix camera, in that order), connects it, grabs frames into the image
// the image processor works on, applies the camera settings (frame window, strobe, gain, the
// tracker's automatic gain) and stops it.
//
// A facade: each kind of device has its backend (FlyCaptureCamera, SumixCamera, Sondrel2Camera,
// TestImageCamera, MightexCamera, NoCamera), and connecting a row chooses the backend of the
// row's kind once; grabs and settings then go to that backend. What every camera shares (the
// table, the image, the frame window's geometry, the grab counters) lives here, in
// CameraLayerState.
//
// Threads: only the frame thread grabs and applies settings while it runs; user-interface code
// calls InitializeCamera, SetupHardware, ConnectCamera and StopCamera only at start-up or while
// the frame thread is parked or stopped. frameCounter() may be read from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "CameraBackend.h"
#include "CameraImage.h"
#include "CameraLayerState.h"
#include "DeviceTypeTable.h"
#include "FlyCaptureCamera.h"
#include "LiveOptions.h"
#include "MightexCamera.h"
#include "NoCamera.h"
#include "Sondrel2Camera.h"
#include "SumixCamera.h"
#include "TestImageCamera.h"
#include "VideoCapSettings.h"

namespace vistrel {

// Results of SetupHardware.
enum SetupHardwareResult : int {
  kHardwareReady = 0,
  kHardwareConnectFailed = 1,  // the stored camera was found but its connection failed
  kHardwareCancelled = 2,      // the user cancelled the device choice, or the program is hidden
  kHardwareChoiceConnectFailed = 3,  // the device the user chose could not be connected
};

// What the camera layer needs from the rest of the program. Pointers are not owned and must
// outlive the camera layer's use of them.
struct CameraEnvironment {
  const LiveOptions* options = nullptr;  // the live options block
  VideoCapSettings* stored = nullptr;    // the camera choice the start-up file keeps
  bool hidden = false;                   // no dialog may be shown
  // Runs the video hardware dialog modally: 0 Done (it stored the choice), 2 Cancel. Unset:
  // there is no dialog, as when hidden.
  std::function<int()> runVideoHardwareDialog;
};

class CVideoCap {
 public:
  // Frames of a device-library camera are refused when larger than the image buffers.
  static constexpr std::size_t kMaxFrameBytes = kImageBufferBytes;
  static constexpr std::size_t kOwnBufferExtraBytes = 16'384;

  // The device library's camera goes through the binding, which must outlive the camera layer.
  explicit CVideoCap(Sondrel2Binding& binding);
  CVideoCap();  // over the process's binding (ProcessSondrel2())
  ~CVideoCap();
  CVideoCap(const CVideoCap&) = delete;
  CVideoCap& operator=(const CVideoCap&) = delete;

  void SetEnvironment(CameraEnvironment environment);
  // The stored camera choice in use (never null).
  const VideoCapSettings* storedChoice() const { return state_.stored; }

  // Finds the attached camera; true when one was found (the device library's, else a
  // FlyCapture camera, else a Sumix camera). Logs each family's outcome.
  bool InitializeCamera();
  // Connects the stored camera, or the one the user chooses in the video hardware dialog, and
  // sets the image size; a SetupHardwareResult.
  int SetupHardware();
  // Connects the row and chooses the backend of its kind for every later grab and setting,
  // until another row is connected; false (logged) when the connection failed.
  bool ConnectCamera(int index);
  // Stops the device of the row and frees the own image buffer; false when the device reported
  // a failure. The stopped camera stays chosen: a grab from it is a bad frame.
  bool StopCamera(int index);
  // Grabs one frame into the image; imageReady() tells whether it delivered one. An unsupported
  // device kind ends the program (exit code 9).
  void GetNewImage();
  // The camera's serial number (0 for kinds without one).
  std::uint32_t ReadCameraSerialNumber();

  // Camera settings. Each returns false when a camera call failed (logged). SetCameraRate also
  // resizes the image when the options' binning changed since the camera was set up.
  bool SetCameraRate(int index);
  // After the live options changed (an options pull): strobe, gain method and rate applied
  // again to the current device, once its hardware set-up is complete.
  void ReapplyOptions();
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

  // The camera's own frame index: the Sumix camera's frame number since its first frame, or the
  // device library's frame number; false for other cameras or before the first frame.
  bool CameraFrameIndex(std::int64_t& index);

  // The device-type table and the rows in use.
  const DeviceTypeTable& table() const { return state_.table; }
  DeviceTypeTable& table() { return state_.table; }
  int selectedRow() const { return state_.selectedRow; }
  // The row in use (the stored current device), 0 when the stored index is not a row.
  int currentIndex() const { return state_.CurrentIndex(); }
  const DeviceTypeRow& currentRow() const { return state_.table[currentIndex()]; }

  CameraImage& image() { return state_.image; }
  const CameraImage& image() const { return state_.image; }
  // The image the processor works on and the display shows now, at the size of the frame
  // actually delivered: a device-library frame comes at the size the device made it (smaller
  // than the sensor while the device downsamples it for a display), every other image has the
  // image size. Every copy of the current image is sized by this. Frame thread, or while it is
  // parked.
  PackedPixels CurrentImage() const;
  // The full-size work image (one of the image buffers); null until start-up allocates them.
  void SetWorkImage(std::uint8_t* work) { state_.image.work = work; }

  bool imageReady() const { return imageReady_; }
  std::int32_t frameCounter() const { return state_.frameCounter.load(std::memory_order_relaxed); }
  double frameTimeMs() const { return state_.frameTimeMs; }
  bool hardwareReady() const { return hardwareReady_; }
  double nominalFrameRate() const { return nominalFrameRate_; }
  double autoGainPercent() const { return state_.autoGainPercent; }

  // The tracking window, steered by the image processor.
  bool trackingWindow() const { return state_.window.trackingWindow; }
  void SetTrackingWindow(bool on) { state_.window.trackingWindow = on; }
  void SetEyeCentre(double xPix, double yPix) {
    state_.window.eyeCentreXPix = xPix;
    state_.window.eyeCentreYPix = yPix;
  }
  double eyeCentreXPix() const { return state_.window.eyeCentreXPix; }
  double eyeCentreYPix() const { return state_.window.eyeCentreYPix; }
  // The Sumix camera's band width while tracking (0 for other kinds).
  std::int32_t bandWidth() const { return state_.window.bandWidth; }
  // Frames until a moved window is where it was asked to be.
  std::int32_t windowCountdown() const { return state_.window.countdown; }
  // Where the grabbed window lies in the image.
  std::int32_t grabWidth() const { return state_.window.grabWidth; }
  std::int32_t grabHeight() const { return state_.window.grabHeight; }
  // The width of the grabbed window in the image: the grab width where the camera's window has
  // columns of its own, else the image's width.
  std::int32_t placedWidth() const {
    return backend_->WindowHasColumns() ? state_.window.grabWidth : state_.image.widthPix;
  }
  std::int32_t placedTop() const { return state_.window.placedTop; }
  std::int32_t placedLeft() const { return state_.window.placedLeft; }
  std::int32_t requestedTop() const { return state_.window.requestedTop; }
  std::int32_t requestedLeft() const { return state_.window.requestedLeft; }
  double windowFraction() const { return state_.window.windowFraction; }

  // Grab statistics since the last good frame.
  std::int32_t badFrameCount() const { return state_.badFrames; }
  std::int32_t matchingFrameCount() const { return state_.matchingFrames; }

 private:
  // The backend of a device kind (NoCamera for kinds without one).
  CameraBackend& BackendFor(DeviceKind kind);
  void BadFrame();
  void GoodFrame(double t0Ms);
  // Sizes the image for the connected camera: the binned sensor where the camera bins (by the
  // options' binning), else the row's size. True when the size changed.
  bool SizeImage();
  bool AllocateOwnBuffer(const DeviceTypeRow& row);
  void FreeOwnBuffer();

  CameraEnvironment environment_;
  VideoCapSettings fallbackStored_;
  LiveOptions fallbackOptions_{};
  CameraLayerState state_;

  Sondrel2Camera sondrel2_;
  FlyCaptureCamera flyCapture_;
  SumixCamera sumix_;
  TestImageCamera testImage_;
  MightexCamera mightex_;
  NoCamera none_;
  // The backend of the row connected last; NoCamera until then.
  CameraBackend* backend_ = &none_;

  bool imageReady_ = false;
  bool hardwareReady_ = false;
  double nominalFrameRate_ = 500.0;
  double lastBadFrameLogMs_ = -1e9;
  double lastAutoGainMs_ = -1e9;
};

// The tracker's process-wide camera.
CVideoCap& ProcessVideoCap();

}  // namespace vistrel
