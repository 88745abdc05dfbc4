// The device-library binding: all or nothing, wrappers that answer 10 without a library, the
// register functions handed out through the library's settings, and the device search that
// keeps the library only for a usable device.
#include "Sondrel2Binding.h"

#include <gtest/gtest.h>

#include "CameraFixture.h"
#include "platform/DataFolders.h"

namespace vistrel::test {
namespace {

using CallCount = int();

// Each test first calls Stub, which fills keepLoaded_; Calls and the LastCall lookup read from
// that library, so neither can run before Stub.
class Sondrel2BindingTest : public CameraFixture {
 protected:
  // A stand-in library beside the test program, kept loaded by the test so that its call
  // counter can be read after the binding let go of it.
  std::filesystem::path Stub(const char* name) {
    const std::filesystem::path file = platform::programDir() / name;
    // The assignment replaces any library kept by an earlier Stub call in the same test; the
    // binning test calls Stub once per case.
    keepLoaded_ = platform::Library::load(file.string());
    EXPECT_TRUE(keepLoaded_.isLoaded()) << keepLoaded_.errorText();
    return file;
  }
  // The count covers every counted stub entry point called since the library was loaded, whether
  // the call came through the binding or not.
  int Calls() const { return keepLoaded_.function<CallCount>("Sondrel2Stub_CallCount")(); }

  // Every wrapper once; the results.
  static std::vector<int> CallEveryWrapper() {
    // Zeroed locals give every wrapper valid pointers to write through when the stub is bound;
    // count of 1 is the room for one calibration target.
    SondrelDeviceInfo info{};
    int id = 0;
    int count = 1;
    SondrelCalibrationTarget target{};
    SondrelCalibrationScore score{};
    float value = 0.0f;
    // Nineteen wrappers in all; the bound test below expects at least that many library calls from
    // one pass.
    return {DeviceLib_GetInfo(1, &info),
            DeviceLib_ImportDeviceSettings(1, 1),
            DeviceLib_IsSettingSupported(1, "DeviceBinning"),
            DeviceLib_Start(1),
            DeviceLib_GetFrame(1),
            DeviceLib_ApplyCalibration(1, 1),
            DeviceLib_CreateSettings(&id),
            DeviceLib_SetValue(1, "DeviceExposure", Sondrel_TYPE_FLOAT64, &value),
            DeviceLib_SetValueFloat("DeviceExposure", 1.0f),
            DeviceLib_SetValueBool(1, "DeviceFlipX", false),
            DeviceLib_GetValueFloat("DeviceExposure", &value),
            DeviceLib_LoadCalibration("/nonexistent.cal"),
            DeviceLib_SaveCalibration("/nonexistent.cal"),
            DeviceLib_CreateCalibration(&id),
            DeviceLib_GetCalibrationTargets(1, &count, &target),
            DeviceLib_Calibrate(1, 1500.7),
            DeviceLib_GetCalibrationScoring(1, 1, 0, &score),
            DeviceLib_FinalizeCalibration(1),
            DeviceLib_AddCalibrationBias(0, 1.0f, 1.0f)};
  }

  platform::Library keepLoaded_;
};

TEST_F(Sondrel2BindingTest, ALibraryMissingOneEntryPointBindsNothingAndItsWrappersReturn10) {
  Sondrel2Binding& binding = ProcessSondrel2();
  // The partial stub lacks one entry point, so Bind fails as a whole and no entry is kept.
  EXPECT_FALSE(binding.Bind(Stub("libSondrel2Partial.so")));
  EXPECT_FALSE(binding.isBound());
  EXPECT_EQ(binding.entries().SondrelDevice_GetInfo, nullptr);
  // Only the stop of all devices ran before the library was let go.
  EXPECT_EQ(Calls(), 1);
  // The one counted call is the stop of all devices, so nothing else reached the library before it
  // was released.
  EXPECT_STREQ(keepLoaded_.function<const char*()>("Sondrel2Stub_LastCall")(),
               "SondrelDevice_Stop_All");
  // With nothing bound, every wrapper answers kDeviceLibMissing without reaching the library, so
  // the count stays at 1.
  for (const int result : CallEveryWrapper()) EXPECT_EQ(result, kDeviceLibMissing);
  EXPECT_EQ(Calls(), 1);
}

TEST_F(Sondrel2BindingTest, WrappersReachTheLibraryOnlyWhileItIsBound) {
  Sondrel2Binding& binding = ProcessSondrel2();
  ASSERT_TRUE(binding.Bind(Stub("libSondrel2Stub.so")));
  // A library that hands out no register functions leaves them null.
  EXPECT_EQ(binding.registerReader(), nullptr);
  EXPECT_EQ(binding.registerWriter(), nullptr);
  // The baseline is taken after Bind because Bind itself may call into the library.
  const int before = Calls();
  for (const int result : CallEveryWrapper()) EXPECT_EQ(result, 0);
  // At least 19, one per wrapper; more if a wrapper makes more than one library call.
  EXPECT_GE(Calls(), before + 19);

  // After Unbind the counter must not move: every wrapper answers kDeviceLibMissing on its own.
  binding.Unbind();
  const int afterUnbind = Calls();
  for (const int result : CallEveryWrapper()) EXPECT_EQ(result, kDeviceLibMissing);
  EXPECT_EQ(Calls(), afterUnbind);
}

TEST_F(Sondrel2BindingTest, TheRealLibraryHandsOutItsRegisterFunctions) {
  ASSERT_TRUE(BindSondrel2());
  Sondrel2Binding& binding = ProcessSondrel2();
  ASSERT_NE(binding.registerReader(), nullptr);
  ASSERT_NE(binding.registerWriter(), nullptr);
  int ids[4] = {};
  int count = 4;
  // count goes in as the room in ids (4) and comes back as the number of devices found.
  ASSERT_EQ(binding.entries().SondrelDevice_Enumerate(&count, ids), 0);
  ASSERT_GE(count, 1);
  std::uint32_t firmware = 0;
  EXPECT_EQ(
      binding.registerReader()(ids[0], Sondrel_BUS_AXI, kSondrelRegisterFirmwareVersion, &firmware),
      0);
  // A nonzero firmware word shows the read reached the device rather than leaving the zeroed
  // local.
  EXPECT_NE(firmware, 0u);
}

TEST_F(Sondrel2BindingTest, ADeviceLargerThanTheImageBuffersIsRefusedWithItsMessage) {
  struct Case {
    const char* sensor;
    bool used;
  };
  // 6000 x 5000 is refused and 5000 x 5000 accepted; Bind runs again in each case because a
  // refusal leaves the library unbound.
  for (const Case c : {Case{"6000x5000", false}, Case{"5000x5000", true}}) {
    ::setenv("SONDREL2_STUB_SENSOR", c.sensor, 1);
    ASSERT_TRUE(ProcessSondrel2().Bind(Stub("libSondrel2Stub.so")));
    CVideoCap& camera = Camera("none");
    EXPECT_EQ(camera.InitializeCamera(), c.used) << c.sensor;
    // A refused device also unbinds the library, so isBound follows the result of
    // InitializeCamera.
    EXPECT_EQ(ProcessSondrel2().isBound(), c.used) << c.sensor;
    EXPECT_EQ(camera.table()[kRowSondrel2].detected, c.used) << c.sensor;
  }
  ::unsetenv("SONDREL2_STUB_SENSOR");
  // Only the refused 6000 x 5000 case writes this message, so the log is checked once after both
  // cases.
  EXPECT_NE(Log().find("**** InitializeCamera: Sondrel2 frame of 6000 x 5000 pixels is larger "
                       "than the image buffers"),
            std::string::npos);
}

// With one device offered, InitializeCamera refuses it, unbinds the library and leaves device() at
// 0.
TEST_F(Sondrel2BindingTest, ALibraryOfferingOnlyOneDeviceIsNotUsedAndIsUnloaded) {
  ::setenv("SONDREL2_STUB_DEVICES", "1", 1);
  ASSERT_TRUE(ProcessSondrel2().Bind(Stub("libSondrel2Stub.so")));
  CVideoCap& camera = Camera("none");
  EXPECT_FALSE(camera.InitializeCamera());
  EXPECT_FALSE(ProcessSondrel2().isBound());
  EXPECT_EQ(ProcessSondrel2().device(), 0);
  ::unsetenv("SONDREL2_STUB_DEVICES");
}

}  // namespace
}  // namespace vistrel::test
