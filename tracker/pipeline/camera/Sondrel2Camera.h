// The device library's camera (device kind 6) behind the camera layer: the device search, which
// keeps the library only when it offers a camera device and its pseudo device, the device start,
// the frames the device delivers (at the size it made them) and stop. The device grabs and
// finds the eyes itself, so the camera settings do nothing here.
//
// Threads: as CVideoCap.
#pragma once

#include <cstdint>

#include "CameraBackend.h"

namespace vistrel {

class Sondrel2Binding;

class Sondrel2Camera final : public CameraBackend {
 public:
  // Results of Open.
  enum OpenResult : int {
    kOpened = 0,
    kLibraryNotLoaded = 1,
    kNoDevice = 2,  // the library has been unbound
  };

  // The binding is not owned and must outlive this object.
  Sondrel2Camera(CameraLayerState& state, Sondrel2Binding& binding)
      : CameraBackend(state), binding_(binding) {}

  // Looks for the device and its pseudo device; on success selects the row and fills in its
  // size and description.
  OpenResult Open();

  bool Connect(int index) override;
  bool Stop(int index) override;
  // Ends the program (exit code 9) when the library is not bound.
  GrabOutcome Grab() override;
  bool Place() override;
  PackedPixels CurrentImage() const override;
  std::uint32_t SerialNumber() const override;
  // When the device supports "DeviceBinning".
  bool BinnedImage() const override;
  // The device library's frame number.
  bool CameraFrameIndex(std::int64_t& index) override;

 private:
  Sondrel2Binding& binding_;
};

}  // namespace vistrel
