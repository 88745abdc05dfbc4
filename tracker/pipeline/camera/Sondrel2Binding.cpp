// Binding the device library by name, all or nothing, and the wrappers that call it.
#include "Sondrel2Binding.h"

#include <cmath>
#include <utility>

#include "platform/DataFolders.h"

namespace vistrel {
namespace {

// Setting names added to the binding's settings container with the entry-address type. After the
// export, their values hold the register function addresses.
constexpr const char* kReaderSetting = "SondrelDevice_GetDeviceRegister";
constexpr const char* kWriterSetting = "SondrelDevice_SetDeviceRegister";
// How long DeviceLib_GetFrame lets the library wait for a frame.
constexpr int kFrameTimeoutMs = 1000;

// Calls the entry point of the process-wide binding, or returns kDeviceLibMissing.
template <class Entry, class... Args>
int Call(Entry Sondrel2Entries::*entry, Args... args) {
  // The binding is looked up on every call. After Unbind has nulled the table, or before any Bind,
  // a wrapper returns kDeviceLibMissing and reaches nothing in the library.
  Sondrel2Binding& binding = ProcessSondrel2();
  if (!binding.isBound()) return kDeviceLibMissing;
  // Reads the chosen member of the entry table through the pointer-to-member passed in.
  const Entry function = binding.entries().*entry;
  if (function == nullptr) return kDeviceLibMissing;
  return function(args...);
}

}  // namespace

Sondrel2Binding::~Sondrel2Binding() { Unbind(); }

bool Sondrel2Binding::Bind(const std::filesystem::path& libraryFile) {
  // Clears any earlier binding first, so a second Bind never mixes its table or handles with the
  // previous library's.
  Unbind();
  library_ = platform::Library::load(libraryFile.string());
  // The table is all null at this point, from construction or from Unbind, so a failed load leaves
  // the binding unbound.
  if (!library_.isLoaded()) return false;
  LookUpEntryPoints();
  if (!AllEntryPointsFound()) {
    // Some names were found, so the table is partial. Stop_All runs only if that one name
    // resolved; then the table is cleared and the library unloaded, so no pointer into it
    // survives.
    StopAllAndUnload();
    return false;
  }
  // Runs only after every name resolved, so each entry called in ReadRegisterFunctions is
  // non-null.
  ReadRegisterFunctions();
  return true;
}

void Sondrel2Binding::Unbind() {
  if (!library_.isLoaded()) return;
  StopAllAndUnload();
}

// Stop_All has to be called before library_ is replaced, because the function lives in the library
// that the last step unloads.
void Sondrel2Binding::StopAllAndUnload() {
  if (entries_.SondrelDevice_Stop_All != nullptr) entries_.SondrelDevice_Stop_All();
  // The handles, register addresses and frame record all belong to the old library; resetting them
  // means a later Bind starts from zero, and SettingsContainer creates a fresh container.
  entries_ = Sondrel2Entries{};
  device_ = 0;
  pseudoDevice_ = 0;
  settings_ = 0;
  calibration_ = 0;
  registerReader_ = nullptr;
  registerWriter_ = nullptr;
  frame_ = SondrelFrameData{};
  library_ = platform::Library();
}

void Sondrel2Binding::LookUpEntryPoints() {
// Expands to one assignment per listed name: the symbol is looked up by the name's string and cast
// to that name's _t type, or left null when the symbol is absent.
#define VISTREL_SONDREL2_LOOK_UP(name) \
  entries_.name = reinterpret_cast<name##_t>(library_.symbol(#name));
  VISTREL_SONDREL2_ENTRY_POINTS(VISTREL_SONDREL2_LOOK_UP)
#undef VISTREL_SONDREL2_LOOK_UP
}

bool Sondrel2Binding::AllEntryPointsFound() const {
  bool all = true;
// Accumulates across every listed name, so one null entry makes the result false.
#define VISTREL_SONDREL2_CHECK(name) all = all && entries_.name != nullptr;
  VISTREL_SONDREL2_ENTRY_POINTS(VISTREL_SONDREL2_CHECK)
#undef VISTREL_SONDREL2_CHECK
  return all;
}

void Sondrel2Binding::ReadRegisterFunctions() {
  // A settings container that cannot be created leaves both register pointers null.
  const int settings = SettingsContainer();
  if (settings == 0) return;
  // Both names are registered before one ExportSettings call fills them. Each address is taken
  // only when its read returns 0; otherwise that pointer stays null, as StopAllAndUnload left it.
  entries_.SondrelSettings_AddSetting(settings, kWriterSetting, Sondrel_TYPE_ENTRY_ADDRESS);
  entries_.SondrelSettings_AddSetting(settings, kReaderSetting, Sondrel_TYPE_ENTRY_ADDRESS);
  entries_.SondrelAPI_ExportSettings(settings);
  std::uint64_t address = 0;
  if (entries_.SondrelSettings_GetValueUInt64(settings, kWriterSetting, &address) == 0) {
    registerWriter_ = reinterpret_cast<SondrelDevice_SetDeviceRegister_t>(address);
  }
  // Resets the buffer so the reader's value never starts from the writer's address.
  address = 0;
  if (entries_.SondrelSettings_GetValueUInt64(settings, kReaderSetting, &address) == 0) {
    registerReader_ = reinterpret_cast<SondrelDevice_GetDeviceRegister_t>(address);
  }
}

void Sondrel2Binding::SetDevices(int device, int pseudoDevice) {
  device_ = device;
  pseudoDevice_ = pseudoDevice;
}

// Created once and cached. A failed creation leaves settings_ at 0, so the next call tries again.
int Sondrel2Binding::SettingsContainer() {
  if (settings_ != 0) return settings_;
  if (!isBound() || entries_.SondrelSettings_Create == nullptr) return 0;
  int created = 0;
  // Only a 0 result counts as success; any other result keeps settings_ at 0 and returns it.
  if (entries_.SondrelSettings_Create(0, &created) == 0) settings_ = created;
  return settings_;
}

Sondrel2Binding& ProcessSondrel2() {
  // Built on first use and destroyed at program exit, when its destructor unbinds the library.
  static Sondrel2Binding binding;
  return binding;
}

std::filesystem::path Sondrel2LibraryFile() {
  return platform::programDir() / platform::Library::fileNameFor("Sondrel2.dll");
}

bool BindSondrel2() {
  const std::filesystem::path file = Sondrel2LibraryFile();
  if (file.is_relative()) return false;  // the program's folder is unknown
  return ProcessSondrel2().Bind(file);
}

int DeviceLib_GetInfo(int device, SondrelDeviceInfo* info) {
  return Call(&Sondrel2Entries::SondrelDevice_GetInfo, device, info);
}

int DeviceLib_ImportDeviceSettings(int device, int settings) {
  return Call(&Sondrel2Entries::SondrelDevice_ImportSettings, device, settings);
}

int DeviceLib_IsSettingSupported(int device, const char* name) {
  return Call(&Sondrel2Entries::SondrelDevice_IsSettingSupported, device, name);
}

int DeviceLib_Start(int device) { return Call(&Sondrel2Entries::SondrelDevice_Start, device); }

// The frame record is passed by address, and the library fills it in place. Sondrel2Camera reads
// it back through ProcessSondrel2().frame().
int DeviceLib_GetFrame(int device) {
  return Call(&Sondrel2Entries::SondrelDevice_GetFrame, device, kFrameTimeoutMs,
              &ProcessSondrel2().frame());
}

int DeviceLib_ApplyCalibration(int device, int calibration) {
  return Call(&Sondrel2Entries::SondrelDevice_ApplyCalibration, device, calibration);
}

int DeviceLib_CreateSettings(int* settings) {
  return Call(&Sondrel2Entries::SondrelSettings_Create, 0, settings);
}

int DeviceLib_SetValue(int settings, const char* name, int type, const void* value) {
  return Call(&Sondrel2Entries::SondrelSettings_SetValue, settings, name, type, value);
}

int DeviceLib_SetValueFloat(const char* name, float value) {
  // When unbound, returns before SettingsContainer is consulted. If the container cannot be
  // created, the library is still called, with container 0.
  if (!ProcessSondrel2().isBound()) return kDeviceLibMissing;
  return Call(&Sondrel2Entries::SondrelSettings_SetValueFloat,
              ProcessSondrel2().SettingsContainer(), name, value);
}

int DeviceLib_SetValueBool(int settings, const char* name, bool value) {
  return Call(&Sondrel2Entries::SondrelSettings_SetValueBool, settings, name, value);
}

int DeviceLib_GetValueFloat(const char* name, float* value) {
  if (!ProcessSondrel2().isBound()) return kDeviceLibMissing;
  return Call(&Sondrel2Entries::SondrelSettings_GetValueFloat,
              ProcessSondrel2().SettingsContainer(), name, value);
}

int DeviceLib_LoadCalibration(const char* path) {
  // The container is passed by reference, so the library writes the loaded container's handle into
  // the binding's calibration_.
  return Call(&Sondrel2Entries::SondrelCalibration_Load, path,
              &ProcessSondrel2().calibrationContainer());
}

int DeviceLib_SaveCalibration(const char* path) {
  return Call(&Sondrel2Entries::SondrelCalibration_Save, path,
              ProcessSondrel2().calibrationContainer());
}

int DeviceLib_CreateCalibration(int* calibration) {
  return Call(&Sondrel2Entries::SondrelCalibration_Create, 0, calibration);
}

int DeviceLib_GetCalibrationTargets(int calibration, int* count,
                                    SondrelCalibrationTarget* targets) {
  return Call(&Sondrel2Entries::SondrelCalibration_GetTargets, calibration, count, targets);
}

int DeviceLib_Calibrate(int target, double durationMs) {
  // std::trunc drops the fraction toward zero: 1500.9 ms becomes 1500 and -0.5 becomes 0, before
  // the conversion to int.
  return Call(&Sondrel2Entries::SondrelCalibration_Calibrate,
              ProcessSondrel2().calibrationContainer(), target,
              static_cast<int>(std::trunc(durationMs)), false);
}

int DeviceLib_GetCalibrationScoring(int calibration, int target, int eye,
                                    SondrelCalibrationScore* score) {
  return Call(&Sondrel2Entries::SondrelCalibration_GetScoring, calibration, target, eye, score);
}

int DeviceLib_FinalizeCalibration(int calibration) {
  return Call(&Sondrel2Entries::SondrelCalibration_Finalize, calibration);
}

int DeviceLib_AddCalibrationBias(int eye, float xPercent, float yPercent) {
  return Call(&Sondrel2Entries::SondrelCalibration_AddBias,
              ProcessSondrel2().calibrationContainer(), eye, xPercent, yPercent);
}

}  // namespace vistrel
