// The device library as its callers bind it: loaded by its Windows name, every entry point the
// tracker and the front end look up found by name, the register functions reached through a
// settings container as 64-bit entry addresses.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "platform/Library.h"
#include "sondrel2/Sondrel2.h"

namespace {

// Every name the tracker's binding and the front end's device thread look up.
const char* const kEntryPoints[] = {
    "SondrelAPI_GetVersion",
    "SondrelAPI_ExportSettings",
    "SondrelAPI_ImportSettings",
    "SondrelDevice_Enumerate",
    "SondrelDevice_GetInfo",
    "SondrelDevice_GetStatus",
    "SondrelDevice_ExportSettings",
    "SondrelDevice_ImportSettings",
    "SondrelDevice_IsSettingSupported",
    "SondrelDevice_Start",
    "SondrelDevice_Stop",
    "SondrelDevice_Stop_All",
    "SondrelDevice_SetIndicator",
    "SondrelDevice_GetIndicator",
    "SondrelDevice_GetFrame",
    "SondrelDevice_ApplyCalibration",
    "SondrelDevice_CalibrateEyeRadius",
    "SondrelDeviceGroup_Create",
    "SondrelDeviceGroup_AddDevice",
    "SondrelDeviceGroup_RemoveDevice",
    "SondrelDeviceGroup_Enumerate",
    "SondrelDeviceGroup_GetFrame",
    "SondrelSettings_Load",
    "SondrelSettings_Save",
    "SondrelSettings_Create",
    "SondrelSettings_AddSetting",
    "SondrelSettings_RemoveSetting",
    "SondrelSettings_SetValue",
    "SondrelSettings_GetValue",
    "SondrelSettings_SetValueInt",
    "SondrelSettings_GetValueInt",
    "SondrelSettings_SetValueInt8",
    "SondrelSettings_GetValueInt8",
    "SondrelSettings_SetValueInt16",
    "SondrelSettings_GetValueInt16",
    "SondrelSettings_SetValueInt32",
    "SondrelSettings_GetValueInt32",
    "SondrelSettings_SetValueInt64",
    "SondrelSettings_GetValueInt64",
    "SondrelSettings_SetValueUInt",
    "SondrelSettings_GetValueUInt",
    "SondrelSettings_SetValueUInt8",
    "SondrelSettings_GetValueUInt8",
    "SondrelSettings_SetValueUInt16",
    "SondrelSettings_GetValueUInt16",
    "SondrelSettings_SetValueUInt32",
    "SondrelSettings_GetValueUInt32",
    "SondrelSettings_SetValueUInt64",
    "SondrelSettings_GetValueUInt64",
    "SondrelSettings_SetValueFloat",
    "SondrelSettings_GetValueFloat",
    "SondrelSettings_SetValueDouble",
    "SondrelSettings_GetValueDouble",
    "SondrelSettings_SetValueBool",
    "SondrelSettings_GetValueBool",
    "SondrelSettings_SetValueString",
    "SondrelSettings_GetValueString",
    "SondrelSettings_GetValueStringSize",
    "SondrelCalibration_Load",
    "SondrelCalibration_Save",
    "SondrelCalibration_Create",
    "SondrelCalibration_Initialize",
    "SondrelCalibration_GetTargets",
    "SondrelCalibration_Calibrate",
    "SondrelCalibration_GetScoring",
    "SondrelCalibration_GetStatus",
    "SondrelCalibration_Finalize",
    "SondrelCalibration_Cancel",
    "SondrelCalibration_AddBias",
};

// Each test loads its own library in SetUp, and the test body then reaches entry points either
// through the raw symbol lookup or through entry, which returns the looked-up address as a typed
// function pointer.
class SondrelEntryPoints : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = platform::Library::load("Sondrel2.dll");
    // An assertion in SetUp ends the test before the body runs, so no test calls through a library
    // that failed to load; errorText says why it failed.
    ASSERT_TRUE(library_.isLoaded()) << library_.errorText();
  }

  // entry does no null check, so a missing name reaches the caller as whatever symbol gives back;
  // the first test is where absent names are reported.
  template <class Pointer>
  Pointer entry(const char* name) {
    return reinterpret_cast<Pointer>(library_.symbol(name));
  }

  // Owned by the fixture and kept loaded for the whole test, so the function pointers taken from
  // it stay usable until the test ends.
  platform::Library library_;
};

TEST_F(SondrelEntryPoints, EveryEntryPointTheTrackerAndTheFrontEndLookUpIsExportedByName) {
  // The loop gathers every absent name instead of stopping at the first, so one failure lists all
  // of them.
  std::vector<std::string> missing;
  for (const char* name : kEntryPoints) {
    if (!library_.symbol(name)) missing.push_back(name);
  }
  EXPECT_TRUE(missing.empty()) << "missing: " << ::testing::PrintToString(missing);
}

TEST_F(SondrelEntryPoints, RegisterFunctionsAreHandedOutAsSixtyFourBitEntryAddressesOnly) {
  // The register functions must not be found by name; the only way to them is through a settings
  // container.
  EXPECT_EQ(library_.symbol("SondrelDevice_GetDeviceRegister"), nullptr);
  EXPECT_EQ(library_.symbol("SondrelDevice_SetDeviceRegister"), nullptr);

  auto create = entry<SondrelSettings_Create_t>("SondrelSettings_Create");
  auto setValue = entry<SondrelSettings_SetValue_t>("SondrelSettings_SetValue");
  auto getValue = entry<SondrelSettings_GetValue_t>("SondrelSettings_GetValue");
  auto exportSettings = entry<SondrelAPI_ExportSettings_t>("SondrelAPI_ExportSettings");
  auto getUInt32 = entry<SondrelSettings_GetValueUInt32_t>("SondrelSettings_GetValueUInt32");
  auto getUInt64 = entry<SondrelSettings_GetValueUInt64_t>("SondrelSettings_GetValueUInt64");
  auto enumerate = entry<SondrelDevice_Enumerate_t>("SondrelDevice_Enumerate");

  // The front end's way: declare the name with a null value, export, read as an address.
  int settings = 0;
  // create writes the new container's handle into settings, and 0 means success, as with every
  // call in this test.
  ASSERT_EQ(create(0, &settings), 0);
  // Declaring the name with a null value only reserves it; the read just below shows that it
  // carries no address yet.
  ASSERT_EQ(
      setValue(settings, "SondrelDevice_GetDeviceRegister", Sondrel_TYPE_ENTRY_ADDRESS, nullptr),
      0);
  std::uint64_t declaredOnly = 0;
  EXPECT_EQ(getValue(settings, "SondrelDevice_GetDeviceRegister", Sondrel_TYPE_ENTRY_ADDRESS, 0,
                     &declaredOnly),
            Sondrel_ERROR_NOT_FOUND);
  // Exporting fills the container from the library, and that is where the entry addresses come
  // from.
  ASSERT_EQ(exportSettings(settings), 0);
  SondrelDevice_GetDeviceRegister_t reader = nullptr;
  // The 64-bit address goes straight into a function pointer variable, so reader can be called
  // below without a cast.
  ASSERT_EQ(
      getValue(settings, "SondrelDevice_GetDeviceRegister", Sondrel_TYPE_ENTRY_ADDRESS, 0, &reader),
      0);
  ASSERT_NE(reader, nullptr);

  // The tracker's way: both as unsigned 64-bit values. A narrower read is refused.
  std::uint64_t writerAddress = 0;
  // SetDeviceRegister was never declared in this container, so a non-zero address here means the
  // export added it without being asked.
  EXPECT_EQ(getUInt64(settings, "SondrelDevice_SetDeviceRegister", &writerAddress), 0);
  EXPECT_NE(writerAddress, 0u);
  // narrow starts at 7 so that the check after the refused 32-bit read proves the output was left
  // untouched.
  std::uint32_t narrow = 7;
  EXPECT_EQ(getUInt32(settings, "SondrelDevice_SetDeviceRegister", &narrow),
            Sondrel_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(narrow, 7u);
  // An entry address is refused as a 64-bit real as well, not only as a narrower integer.
  double asReal = 0;
  EXPECT_EQ(getValue(settings, "SondrelDevice_GetDeviceRegister", Sondrel_TYPE_FLOAT64, 0, &asReal),
            Sondrel_ERROR_INVALID_ARGUMENT);

  // The reader it hands out works: the factory firmware and camera memory of device 1.
  int ids[4];
  // count goes in as the capacity of ids (4) and comes back as the number of devices found.
  int count = 4;
  ASSERT_EQ(enumerate(&count, ids), 0);
  ASSERT_GE(count, 1);
  std::uint32_t firmware = 0;
  // The reader from the container is called on the first enumerated device; firmware only has to
  // be non-zero.
  EXPECT_EQ(reader(ids[0], Sondrel_BUS_AXI, kSondrelRegisterFirmwareVersion, &firmware), 0);
  EXPECT_NE(firmware, 0u);
  std::uint32_t lens = 0;
  EXPECT_EQ(reader(ids[0], Sondrel_BUS_AXI, kSondrelRegisterLensFocalLength, &lens), 0);
  // The register holds a float's bit pattern in 32 bits, and bit_cast gives those bits back as a
  // float without converting the value.
  EXPECT_FLOAT_EQ(std::bit_cast<float>(lens), 1.6f);
}

}  // namespace
