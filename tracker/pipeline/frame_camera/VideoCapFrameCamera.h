// The camera layer (CVideoCap) as the frame thread sees it: the grab, the return to full
// frames when processing is off, the camera's own frame index (the Sumix
// camera's, or the device library's frame number) and the latest image.
#pragma once

#include "FrameThreadLinks.h"

namespace vistrel {

class CVideoCap;

class VideoCapFrameCamera : public FrameCamera {
 public:
  // The camera is not owned and must outlive this object.
  explicit VideoCapFrameCamera(CVideoCap& camera) : camera_(camera) {}

  bool GrabNewImage() override;
  void UseFullFrame() override;
  bool CameraFrameIndex(std::int64_t& index) override;
  const std::uint8_t* Image(std::int32_t& widthPix, std::int32_t& heightPix) const override;
  double NominalFrameRate() const override;

 private:
  CVideoCap& camera_;
};

}  // namespace vistrel
