// The device library's side of the option exchange while it drives the camera (device kind 6):
// the pull reads the image-processing algorithm and the image source back from the device; the
// publish writes the live options block into the device's and the library's settings (frame
// window, bandwidth, exposure, gain, image processing, gaze filter, image source register).
// Without a bound library, a settings container or a device both do nothing.
//
// Threads: the pull runs on the frame thread, the push on the user-interface thread under the
// options mutex; the binding is only read here.
#pragma once

#include <cstdint>

#include "OptionExchange.h"

namespace vistrel {

class Sondrel2Binding;
struct VideoCapSettings;

class Sondrel2OptionDevice : public DeviceOptions {
 public:
  // The register whose low four bits select the device's image source, on bus 0.
  static constexpr std::uint32_t kImageSourceRegister = 0xB9000200;

  // binding: the device library; videoCap: the user distance (cm) and lens focal length (mm)
  // the video hardware configuration keeps (may be null: both 0). Neither is owned. The device
  // gets the focal length in centimetres, its own unit.
  Sondrel2OptionDevice(Sondrel2Binding& binding, const VideoCapSettings* videoCap);

  bool PullDeviceSettings(LiveOptions& block) override;
  void PushDeviceSettings(LiveOptions& block) override;

  // The gaze filter value the device gets for a filter mode: mode 2 the smoothing factor x 15,
  // 4 x 100, 5 the factor itself, any other mode 1.
  static std::int32_t GazeFilterValue(std::int32_t filterMode, std::int32_t smoothingFactor);

 private:
  // The settings container when the library is bound and a device is in use; 0 otherwise.
  int Ready();
  std::uint32_t ReadImageSourceRegister();

  Sondrel2Binding& binding_;
  const VideoCapSettings* videoCap_;
};

}  // namespace vistrel
