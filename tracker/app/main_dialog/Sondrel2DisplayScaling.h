// The device library's display scaling for the camera image display: while a device of the
// library is open it can prepare its images scaled down to the display's width.
#pragma once

#include "CImageDraw.h"

namespace vistrel {

class Sondrel2Binding;

class Sondrel2DisplayScaling : public DisplayScaling {
 public:
  explicit Sondrel2DisplayScaling(Sondrel2Binding& binding) : binding_(binding) {}
  bool DeviceOpen() override;
  std::int32_t DeviceImageWidthPix() override;
  void SetScaleFactor(float factor) override;
  float ReadScaleFactor() override;

 private:
  Sondrel2Binding& binding_;
};

}  // namespace vistrel
