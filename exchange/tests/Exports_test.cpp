// The exchange library exports exactly its interface: the functions client programs call, under
// plain names or, for the functions that carry decorated names, under their C++ names with the
// full signature, and nothing of its internals.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

// Every export, as `nm -D` lists it. Functions with decorated names appear mangled; the comment
// gives the declaration.
const std::set<std::string> kExpectedExports = {
    // Tracker side
    "_Z16CreateNamedMutexv",  // bool CreateNamedMutex()
    "GetVistrelOnFlag",
    "_Z13SetAsInternalb",  // void SetAsInternal(bool)
    "GetSDKVersion",
    // Option records
    "GetClickingOptions", "GetCalibrationOptions", "GetProcessingOptions", "GetCameraOptions",
    "GetToolbarOptions", "SetClickingOptions", "SetCalibrationOptions", "SetProcessingOptions",
    "SetCameraOptions", "SetToolbarOptions",
    "_Z21SetOptionsChangedFlagb",  // bool SetOptionsChangedFlag(bool)
    "_Z21GetOptionsChangedFlagv",  // bool GetOptionsChangedFlag()
    // Message ring
    "_Z13PopDllMessageR11MsgTemplate",     // bool PopDllMessage(MsgTemplate&)
    "_Z13PopDllMessagev",                  // bool PopDllMessage()
    "_Z14PeekDllMessageR11MsgTemplate",    // bool PeekDllMessage(MsgTemplate&)
    "_Z14TakeDllMessageiiR11MsgTemplate",  // bool TakeDllMessage(int32_t, int32_t, MsgTemplate&)
    "SetMWState", "SetEnableEyeControl", "ResetEnableEyeControl", "SetEyeControl", "ExitVistrel",
    "MoveLeftRight", "MoveUpDown", "ToggleLargeImage", "InternalCalibration1", "ShowLargeImage",
    "HideLargeImage", "ResetDistance",
    // Eye control
    "GetEyeControl",
    "_Z22GetEnableEyeControlRefv",  // int32_t& GetEnableEyeControlRef()
    // Shared value slots
    "_Z14SetDoubleValueid",  // void SetDoubleValue(int32_t, double)
    "_Z14GetDoubleValuei",   // double GetDoubleValue(int32_t)
    "_Z12SetLongValueii",    // void SetLongValue(int32_t, int32_t)
    "_Z12GetLongValuei",     // int32_t GetLongValue(int32_t)
    // Click registration
    "RegisterClickEvent",
    "_Z23GetRegisteredClickEventRjS_S_",  // void GetRegisteredClickEvent(uint32_t& x3)
    // GPIO, focus and distance, serial number
    "SetCustomGPIO",
    "_Z13GetCustomGPIORbS_S_",  // bool GetCustomGPIO(bool&, bool&, bool&)
    "GetFocusAndDistance",
    "_Z15SetSerialNumberi",  // void SetSerialNumber(int32_t)
    "GetSerialNumber",
    // Display
    "_Z18Display_GetSizeXMMv",   // double Display_GetSizeXMM()
    "_Z18Display_GetSizeYMMv",   // double Display_GetSizeYMM()
    "_Z19Display_GetSizeXPixv",  // int32_t Display_GetSizeXPix()
    "_Z19Display_GetSizeYPixv",  // int32_t Display_GetSizeYPix()
    "_Z16Display_GetRatiov",     // double Display_GetRatio()
    "_Z13Display_ToMMXd",        // double Display_ToMMX(double)
    "_Z13Display_ToMMYd",        // double Display_ToMMY(double)
    "_Z14Display_ToPixXd",       // double Display_ToPixX(double)
    "_Z14Display_ToPixYd",       // double Display_ToPixY(double)
    // Calibration engine (results CalibrationErrorInternal unless given)
    "_Z20Calibrate_InitializebbRK16CalibrationStylej",  // (bool, bool, const Style&, uint32_t)
    "_Z20Calibrate_InitializebbjP6LPoint",              // (bool, bool, uint32_t, LPoint*)
    "_Z22Calibrate_Uninitializev",                      // void ()
    "_Z23Calibrate_GetNumTargetsRj",                    // (uint32_t&)
    "_Z31Calibrate_GetNextTargetPositionjRiS_",         // bool (uint32_t, int32_t&, int32_t&)
    "_Z27Calibrate_GetTargetPositionjRiS_",             // (uint32_t, int32_t&, int32_t&)
    "_Z40Calibrate_GetNextUncalibratedTargetIndexRj",   // bool (uint32_t&)
    "_Z26Calibrate_SetTargetPreppedj",                  // (uint32_t)
    "_Z25Calibrate_CalibrateTargetjd",                  // (uint32_t, double)
    "_Z23Calibrate_ExcludeTargetj",                     // (uint32_t)
    "_Z26Calibrate_ExcludeAvailableRb",                 // (bool&)
    "_Z19Calibrate_GetStatusR17CalibrationStatus",      // (CalibrationStatus&)
    "_Z28Calibrate_GetLastTargetErrorR24CalibrationErrorInternal",  // (Error&)
    "_Z18Calibrate_GetScoreRdS_",                                   // (double&, double&)
    "_Z29Calibrate_GetWorstTargetIndexRj",                          // (uint32_t&)
    "_Z27Calibrate_FinishCalibrationv",                             // ()
    "_Z23Calibrate_SendImageData20CalibrationImageData",            // void (CalibrationImageData)
    "_Z27Calibrate_CalibrationActivev",                             // bool ()
    "_Z24Calibrate_UpdateBiasInfoii",                               // void (int32_t, int32_t)
    "CalibrationBiasEx",
    "_Z26Calibrate_CurrentLeftValidv",   // bool ()
    "_Z27Calibrate_CurrentRightValidv",  // bool ()
    "_Z26Calibrate_CurrentLeftScorev",   // double ()
    "_Z27Calibrate_CurrentRightScorev",  // double ()
    "_Z15InterpolateLeftddRiS_",         // void (double, double, int32_t& x2)
    "_Z16InterpolateRightddRiS_",        // void (double, double, int32_t& x2)
    "_Z19Calibrate_WriteDataPKci",       // void (const char*, int32_t)
    "_Z18Calibrate_ReadDataPKci",        // void (const char*, int32_t)
    // Image exchange and bulk capture
    "_Z14WriteImgDataEx11ImageDataExdd",  // void WriteImgDataEx(ImageDataEx, double, double)
    "GetImageDataEx", "GetImageData", "GetImageDataAndLatency", "SetCopyImageFlag",
    "StartRawCapture", "StopRawCapture", "StartBulkCapture", "StopBulkCapture", "QueryBulkCapture",
    "ReadBulkCapture",
    // Client calibration requests
    "InitializeCalibrationEx", "GetNewTargetPositionEx", "GetWorstTargetPositionEx", "CalibrateEx",
    "GetScoreEx", "ApplyCalibrationEx", "OpenCalibrationEx"};

// Section boundaries that the linker itself puts in the dynamic symbol table of some shared
// objects; they carry no code or data of the library.
const std::set<std::string> kLinkerSymbols = {"__bss_start", "_edata", "_end", "_init", "_fini"};

// The names of the symbols the library defines in its dynamic symbol table.
std::set<std::string> definedDynamicSymbols(const std::string& library) {
  const std::string command = "nm -D --defined-only '" + library + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::set<std::string> names;
  if (!pipe) return names;
  std::array<char, 1024> line{};
  while (fgets(line.data(), line.size(), pipe.get()) != nullptr) {
    std::istringstream fields(line.data());
    std::string address, type, name;
    if (fields >> address >> type >> name && !kLinkerSymbols.count(name)) names.insert(name);
  }
  return names;
}

TEST(ExportsTest, LibraryExportsExactlyItsInterface) {
  const std::set<std::string> actual = definedDynamicSymbols(SONDREL_API_LIBRARY);
  ASSERT_FALSE(actual.empty()) << "nm could not read " << SONDREL_API_LIBRARY;
  for (const std::string& name : kExpectedExports) {
    EXPECT_TRUE(actual.count(name)) << "not exported: " << name;
  }
  for (const std::string& name : actual) {
    EXPECT_TRUE(kExpectedExports.count(name)) << "exported but not part of the interface: " << name;
  }
}

}  // namespace
