// One kind of camera behind the camera layer's facade (CVideoCap): how it connects, grabs,
// places its frames into the image, applies the camera settings and stops. CVideoCap owns one
// backend per device kind and, when a row is connected, chooses the backend of the row's kind;
// every later operation goes to that backend. The defaults here are what a camera without the
// feature does (nothing, successfully); the frame window's geometry, which every camera shares,
// is computed here from the few things in which cameras differ.
//
// Threads: as CVideoCap.
#pragma once

#include <cstdint>

#include "AutoGain.h"
#include "CameraImage.h"
#include "CameraLayerState.h"

namespace vistrel {

// What one grab delivered.
enum class GrabOutcome {
  kGood,     // a frame to place into the image
  kBad,      // no usable frame: counted and logged as a bad frame
  kDropped,  // a frame deliberately not used (the camera is still changing its window)
};

class CameraBackend {
 public:
  explicit CameraBackend(CameraLayerState& state) : state_(state) {}
  virtual ~CameraBackend() = default;
  CameraBackend(const CameraBackend&) = delete;
  CameraBackend& operator=(const CameraBackend&) = delete;

  // Connects the row (the own buffer is allocated and the images point at it); false when the
  // connection failed, after stopping whatever was started.
  virtual bool Connect(int index) = 0;
  // Stops the device of the row; false when the device reported a failure. The caller frees
  // the own buffer.
  virtual bool Stop(int /*index*/) { return true; }
  // Grabs one frame (counted in the frame counter where the camera grabs).
  virtual GrabOutcome Grab() = 0;
  // Places the last good grab into the image the processor works on; false when the frame is
  // not usable after all (a bad frame).
  virtual bool Place();
  // The image the processor works on, at the size of the frame actually delivered.
  virtual PackedPixels CurrentImage() const;
  // The camera's serial number (0 when it has none).
  virtual std::uint32_t SerialNumber() const { return 0; }
  // Whether the image has the binned sensor's size (2592 x 1944 over the binning) rather than
  // the row's.
  virtual bool BinnedImage() const { return false; }

  // The frame window for the row: the whole frame, or while tracking the band around the eye
  // centre; then applied to the camera. False when a camera call failed.
  bool SetRate(int index);
  // Moves the band to the current eye centre while tracking. False when a camera call failed.
  bool MoveWindow(int index);
  virtual bool ApplyStrobe(int /*index*/) { return true; }
  // The gain method of the options (with method 0 the tracker's automatic gain).
  virtual bool ApplyGainMethod(int /*index*/) { return true; }
  // Gives the camera the tracker's automatic gain.
  virtual void ApplyAutoGain(double /*gainPercent*/) {}
  // Where the automatic gain samples the image: the placed window's rows, and its columns where
  // the camera's window has columns of its own.
  GainSampleArea AutoGainArea(const PackedPixels& image) const;

  // The camera's output lines (see CVideoCap); nothing on cameras without them.
  virtual void WriteOutputLineRegister(std::uint32_t /*address*/, std::uint32_t /*value*/) {}
  virtual void WriteOutputLineExpander(std::uint8_t /*value*/) {}
  // The camera's own frame index; false when it has none.
  virtual bool CameraFrameIndex(std::int64_t& /*index*/) { return false; }
  // The camera's window is a rectangle of its own (columns too), not a band of whole rows.
  virtual bool WindowHasColumns() const { return false; }

 protected:
  // The binning of the window's camera coordinates.
  virtual std::int32_t WindowBinning() const { return 1; }
  // The band's size for the row: a share of the row's height (Camera_ImageROIPercentage).
  virtual void SizeBand(const DeviceTypeRow& row);
  // The window of a full frame of the row.
  virtual void UseFullFrame(const DeviceTypeRow& row);
  // Gives the camera the window just computed (requested top and left, grab size).
  virtual bool ApplyWindow(int /*index*/) { return true; }
  // Gives the camera the band's new position; may change the countdown.
  virtual bool ApplyWindowPosition() { return true; }

  // The row in use: the stored current device.
  const DeviceTypeRow& CurrentRow() const { return state_.table[state_.CurrentIndex()]; }
  const LiveOptions& Options() const { return *state_.options; }
  // The own buffer as the processing and display image (frames processed in place).
  bool PlaceOwnBuffer();

  CameraLayerState& state_;

 private:
  void TrackingPosition();
  void MirrorRequestedPosition(const DeviceTypeRow& row);
};

}  // namespace vistrel
