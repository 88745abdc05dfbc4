// The device settings the option exchange pushes into and pulls from the simulated device
// library: the frame window without binning support, the gaze filter value of each filter
// mode, the image source in the register's low bits, and nothing at all without the library.
#include "Sondrel2OptionDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "CameraFixture.h"
#include "FrameThreadFakes.h"

namespace vistrel::test {
namespace {

class Sondrel2OptionDeviceTest : public CameraFixture {
 protected:
  // The device library with one simulated device, found as the tracker finds it; its image
  // source register starts at 0xA0.
  bool OpenDevice() {
    ::setenv("SONDREL2_SIM_REGISTERS", "0xB9000200=0xA0", 1);
    if (!BindSimulatedDevices("1")) return false;
    CVideoCap& camera = Camera("none");
    return camera.InitializeCamera() && ProcessSondrel2().device() != 0;
  }
  ~Sondrel2OptionDeviceTest() override {
    ::unsetenv("SONDREL2_SIM_DEVICES");
    ::unsetenv("SONDREL2_SIM_REGISTERS");
  }

  // The device's value of a setting, read through a container of its own.
  template <typename T>
  T DeviceValue(const char* name, int type) {
    const Sondrel2Entries& e = ProcessSondrel2().entries();
    int settings = 0;
    EXPECT_EQ(e.SondrelSettings_Create(0, &settings), 0);
    EXPECT_EQ(e.SondrelDevice_ExportSettings(ProcessSondrel2().device(), settings), 0);
    T value{};
    EXPECT_EQ(e.SondrelSettings_GetValue(settings, name, type, 0, &value), 0) << name;
    return value;
  }
  std::uint32_t SourceRegister() {
    std::uint32_t value = 0;
    ProcessSondrel2().registerReader()(ProcessSondrel2().device(), 0,
                                       Sondrel2OptionDevice::kImageSourceRegister, &value);
    return value;
  }

  LiveOptions block_ = DefaultOptions();
};

TEST_F(Sondrel2OptionDeviceTest, ThePushWritesTheLiveOptionsIntoTheDevice) {
  ASSERT_TRUE(OpenDevice());
  stored_.Distance = 60.0;
  stored_.Lens = 16.0;
  Sondrel2OptionDevice device(ProcessSondrel2(), &stored_);
  block_.CustomParams_ExposureMs = 12.5;
  block_.camera.Camera_GainValue = 40.0;
  block_.camera.Camera_ImageROIPercentage = 33;
  block_.CustomParams_CustomWidth = 640;
  block_.CustomParams_ImageSource = 5;
  block_.CustomParams_ImageProcAlgorithm = 2;
  block_.processing.Processing_EyesToProcess = 1;
  device.PushDeviceSettings(block_);

  SondrelDeviceInfo info{};
  ASSERT_EQ(ProcessSondrel2().entries().SondrelDevice_GetInfo(ProcessSondrel2().device(), &info),
            0);
  EXPECT_DOUBLE_EQ(DeviceValue<double>("DeviceExposure", Sondrel_TYPE_FLOAT64), 12.5);
  EXPECT_DOUBLE_EQ(DeviceValue<double>("DeviceGainValue", Sondrel_TYPE_FLOAT64), 40.0);
  EXPECT_DOUBLE_EQ(DeviceValue<double>("DeviceDistance", Sondrel_TYPE_FLOAT64), 60.0);
  EXPECT_DOUBLE_EQ(DeviceValue<double>("DeviceLensFocalLength", Sondrel_TYPE_FLOAT64), 1.6)
      << "the 16 mm lens in the device's centimetres";
  EXPECT_EQ(DeviceValue<std::int32_t>("DeviceImageProcessingEyesToUse", Sondrel_TYPE_INT32), 1);
  // The simulated models know no binning: the height comes from the ROI percentage, the width
  // still from the custom width.
  EXPECT_EQ(DeviceValue<std::int32_t>("DeviceRoiSizePercentY", Sondrel_TYPE_INT32), 33);
  EXPECT_EQ(DeviceValue<std::int32_t>("DeviceRoiSizePercentX", Sondrel_TYPE_INT32),
            640 * 100 / info.sensorWidthPix);
  EXPECT_EQ(DeviceValue<std::int32_t>("DeviceBandwidthPercentFull", Sondrel_TYPE_INT32), 80);
  EXPECT_EQ(SourceRegister(), 0xA5u) << "the low four bits replaced, the others kept";

  // The pull reads the algorithm and the image source back.
  LiveOptions pulled = DefaultOptions();
  EXPECT_TRUE(device.PullDeviceSettings(pulled));
  EXPECT_EQ(pulled.CustomParams_ImageProcAlgorithm, 2);
  EXPECT_EQ(pulled.CustomParams_ImageSource, 5);
}

TEST_F(Sondrel2OptionDeviceTest, EachFilterModeSendsItsGazeFilterValue) {
  ASSERT_TRUE(OpenDevice());
  Sondrel2OptionDevice device(ProcessSondrel2(), &stored_);
  struct Case {
    std::int32_t mode, smoothing, value;
  };
  for (const Case c :
       {Case{2, 4, 60}, Case{4, 3, 300}, Case{5, 7, 7}, Case{3, 90, 1}, Case{0, 90, 1}}) {
    block_.CustomParams_FilterMode = c.mode;
    block_.processing.Processing_SmoothingFactor = c.smoothing;
    EXPECT_EQ(Sondrel2OptionDevice::GazeFilterValue(c.mode, c.smoothing), c.value);
    device.PushDeviceSettings(block_);
    EXPECT_EQ(DeviceValue<std::int32_t>("DeviceGazePointFilterValue", Sondrel_TYPE_INT32), c.value)
        << "mode " << c.mode;
  }
}

TEST_F(Sondrel2OptionDeviceTest, WithoutTheDeviceLibraryNothingIsExchanged) {
  ProcessSondrel2().Unbind();
  Sondrel2OptionDevice device(ProcessSondrel2(), &stored_);
  LiveOptions block = DefaultOptions();
  block.CustomParams_ImageSource = 9;
  EXPECT_FALSE(device.PullDeviceSettings(block));
  device.PushDeviceSettings(block);
  EXPECT_EQ(block.CustomParams_ImageSource, 9);
  EXPECT_EQ(block.CustomParams_ImageProcAlgorithm, 3);
}

}  // namespace
}  // namespace vistrel::test
