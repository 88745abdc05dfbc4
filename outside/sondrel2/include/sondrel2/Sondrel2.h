// The entry points of the device library Sondrel2 (libSondrel2.so, "Sondrel2.dll" to its
// callers): a second-generation eye tracker that grabs its own camera frames, finds pupils and
// glints, maps gaze through its own calibration and keeps its settings in containers. The tracker
// and the front end load it by name and look every entry point up; the pointer types below
// (`SondrelDevice_GetFrame_t` ...) are for them.
//
// Identifiers: devices, settings containers, calibrations and device groups are 32-bit ids the
// library hands out; 0 is never a valid id. Ids of one kind are never accepted as another kind.
//
// Results: every entry point returns a SondrelResult, 0 on success. An unknown id gives that
// kind's invalid-id code (1, 2, 3, 17), a null pointer argument 8, an unknown setting name 15, an
// unknown value type code or an argument out of range 5. Out arguments are left unchanged on
// failure unless said otherwise. No entry point throws or crashes on bad input.
//
// Threads: every entry point may be called from any thread at any time, also while another
// thread waits in SondrelDevice_GetFrame. Each thread that reads frames gets every new frame of
// a device once; the image of a frame record stays valid until that thread's next
// SondrelDevice_GetFrame call for the same device (or until the library is unloaded).
//
// Settings: a container maps names to typed values and accumulates them: SetValue adds or
// replaces, nothing removes a value but SondrelSettings_RemoveSetting. GetValue converts the
// stored value to the type asked for (int32 written, float32 read is 5.0f from 5); a conversion
// that would lose the value (300 as int8, -1 as uint32, "abc" as float, an entry address as
// anything narrower than 64 bits) is refused with 5. Device settings are named "Device..."
// (DeviceExposure, DeviceGazePointFilterMode, DeviceDownsampleScaleFactor, DevicePseudoFilePath
// ...); library-wide ones "System..." (SystemPseudoDeviceCount, SystemLogFilePath) plus the two
// register entry addresses "SondrelDevice_GetDeviceRegister" and
// "SondrelDevice_SetDeviceRegister", which SondrelAPI_ExportSettings puts into a container.
// Importing a container applies the values that belong to that scope and skips the rest, so one
// container may be imported into a device and into the library; numbers are clamped into the
// setting's range, and a value that cannot be converted refuses the whole import (5).
//
// Test control: the simulated devices are set up by environment variables, read when the
// library is first used and again by SondrelSim_Reset (SondrelSim_Configure sets the same values
// at run time; its names are the variable names without "SONDREL2_SIM_"):
//   SONDREL2_SIM_DEVICES           number of devices (default 1)
//   SONDREL2_SIM_MODEL             model names, ';'-separated, one a device (the last repeats;
//                                  default "Orrin Sim")
//   SONDREL2_SIM_FPS               frame rate (default 60)
//   SONDREL2_SIM_START_DELAY_MS    how long SondrelDevice_Start takes (default 50)
//   SONDREL2_SIM_START_RESULT      what SondrelDevice_Start returns after that (default 0)
//   SONDREL2_SIM_STOP_DELAY_MS     how long SondrelDevice_Stop holds its caller first (default 0)
//   SONDREL2_SIM_FRAME_DELAY_MS    how long SondrelDevice_GetFrame holds its caller first
//                                  (default 0)
//   SONDREL2_SIM_FRAME_HOLD_MS     how long SondrelDevice_GetFrame then holds its caller unless
//                                  the device is stopped meanwhile, which ends the call at once
//                                  (default 0)
//   SONDREL2_SIM_FRAME_HOLD_THREAD the system's name of the one thread that hold applies to
//                                  (at most 15 characters; default empty: every thread)
//   SONDREL2_SIM_REGISTERS         preset registers of bus 0, "address=value,..."; a value with a
//                                  '.' is a float stored as its bits ("0xFCF80018=1.6")
//   SONDREL2_SIM_CALIBRATE_ERRORS  number of SondrelCalibration_Calibrate calls that fail with 10
//                                  before they work again (default 0)
//   SONDREL2_SIM_NOISE             measurement noise factor of the eye finding (default 1; 0 for
//                                  exact ground truth)
//   SONDREL2_SIM_LOG_FILE          the library's log file from its first use or reset on, until
//                                  SystemLogFilePath names another (default empty: no log); it
//                                  tells device starts, stops and failures and every change of a
//                                  device's gaze filter ("device 1 gaze filter: mode 5, value 65")
#pragma once

#include <cstdint>

#include "sondrel2/SondrelFrameData.h"
#include "sondrel2/SondrelTypes.h"

#if defined(SONDREL2_BUILDING_LIBRARY)
#define SONDREL2_API __attribute__((visibility("default")))
#else
#define SONDREL2_API
#endif

extern "C" {

// ---- Library ----

// The library's version: 2.x.y.
SONDREL2_API int SondrelAPI_GetVersion(int* major, int* minor, int* patch);
// Copies the library-wide values (including the register entry addresses) into the container.
SONDREL2_API int SondrelAPI_ExportSettings(int settings);
// Applies the container's library-wide values. SystemPseudoDeviceCount (0 to 4) adds that many
// playback devices after the camera devices at the next SondrelDevice_Enumerate;
// SystemLogFilePath makes the library append its log lines to that file.
SONDREL2_API int SondrelAPI_ImportSettings(int settings);

// ---- Devices ----

// count: in the capacity of ids, out the number of devices (camera devices first, then playback
// devices). A capacity below the number of devices fills what fits and returns 11.
SONDREL2_API int SondrelDevice_Enumerate(int* count, int* ids);
SONDREL2_API int SondrelDevice_GetInfo(int device, SondrelDeviceInfo* info);
// status: a SondrelDeviceStatus.
SONDREL2_API int SondrelDevice_GetStatus(int device, int* status);
// Copies every value of the device into the container (adding or replacing).
SONDREL2_API int SondrelDevice_ExportSettings(int device, int settings);
// Applies the container's device values to the device; allowed whether it runs or not.
SONDREL2_API int SondrelDevice_ImportSettings(int device, int settings);
// 0 when the device has the setting, 14 when it is a known setting this device lacks
// (DeviceBinning on every simulated model, DevicePseudoFilePath on a camera device), 15 when the
// name is unknown.
SONDREL2_API int SondrelDevice_IsSettingSupported(int device, const char* name);
// Starts the camera and blocks until the first frame can be read or the start failed. Starting
// a running device does nothing and returns 0. A playback device without a readable
// DevicePseudoFilePath returns 6.
SONDREL2_API int SondrelDevice_Start(int device);
// Stops the device; threads waiting in SondrelDevice_GetFrame return 13. A stopped device
// returns 13.
SONDREL2_API int SondrelDevice_Stop(int device);
SONDREL2_API int SondrelDevice_Stop_All();
// indicator 0 left, 1 right; mode 0 to 5.
SONDREL2_API int SondrelDevice_SetIndicator(int device, int indicator, int mode);
SONDREL2_API int SondrelDevice_GetIndicator(int device, int indicator, int* mode);
// Waits up to timeoutMs (0 polls) for a frame this thread has not read yet and fills the record
// (every byte; the image belongs to the library, see Threads). 9 when none came in time, 13 when
// the device is not running or stops meanwhile, 7 for a negative time-out.
SONDREL2_API int SondrelDevice_GetFrame(int device, int timeoutMs, SondrelFrameData* frame);
// Makes the device map gaze with a copy of the calibration; later changes to the calibration
// need another apply. 12 when the calibration has not been finalized.
SONDREL2_API int SondrelDevice_ApplyCalibration(int device, int calibration);
// Measures each eye's corneal radius, in cm, from the glints of the latest frames, taking the
// user to be at distanceCm. An eye not found gets 0; 15 when neither was found, 13 when the
// device is not running, 5 for a distance not above 0.
SONDREL2_API int SondrelDevice_CalibrateEyeRadius(int device, float distanceCm, float* leftCm,
                                                  float* rightCm);

// ---- Device groups (several devices read together) ----

SONDREL2_API int SondrelDeviceGroup_Create(int* group);
SONDREL2_API int SondrelDeviceGroup_AddDevice(int group, int device);
// 15 when the device is not in the group.
SONDREL2_API int SondrelDeviceGroup_RemoveDevice(int group, int device);
// count: in the capacity of ids, out the number of devices in the group; 11 as for devices.
SONDREL2_API int SondrelDeviceGroup_Enumerate(int group, int* count, int* ids);
// One new frame of every device in the group, in the group's order, each waited for up to
// timeoutMs. count: in the capacity of frames, out the number filled; the first failing
// device's result is returned.
SONDREL2_API int SondrelDeviceGroup_GetFrame(int group, int timeoutMs, int* count,
                                             SondrelFrameData* frames);

// ---- Settings containers ----

// source 0: an empty container; otherwise a copy of that container.
SONDREL2_API int SondrelSettings_Create(int source, int* settings);
// Adds every value of a settings file to the container (format: one "type name = value" line a
// setting, '#' starts a comment; types int8 ... uint64, int32, float32, float64, bool, string).
// 6 when the file cannot be read, 16 when a line is damaged (then nothing is added).
SONDREL2_API int SondrelSettings_Load(const char* path, int settings);
// Writes the container's values in that format (replacing the file as a whole); 6 when it
// cannot be written.
SONDREL2_API int SondrelSettings_Save(const char* path, int settings);
// Declares a setting of that type without a value (a later export fills it).
SONDREL2_API int SondrelSettings_AddSetting(int settings, const char* name, int type);
SONDREL2_API int SondrelSettings_RemoveSetting(int settings, const char* name);
// Stores the value (of the type given); a null value only declares the setting, as
// SondrelSettings_AddSetting does.
SONDREL2_API int SondrelSettings_SetValue(int settings, const char* name, int type,
                                          const void* value);
// Reads the value converted to the type given. valueBytes is the size of the caller's buffer,
// 0 meaning the type's own size (for a string it must be given; 11 when the text and its
// terminator do not fit). 15 when the container has no value of that name.
SONDREL2_API int SondrelSettings_GetValue(int settings, const char* name, int type, int valueBytes,
                                          void* value);

SONDREL2_API int SondrelSettings_SetValueInt(int settings, const char* name, int value);
SONDREL2_API int SondrelSettings_SetValueInt8(int settings, const char* name, std::int8_t value);
SONDREL2_API int SondrelSettings_SetValueInt16(int settings, const char* name, std::int16_t value);
SONDREL2_API int SondrelSettings_SetValueInt32(int settings, const char* name, std::int32_t value);
SONDREL2_API int SondrelSettings_SetValueInt64(int settings, const char* name, std::int64_t value);
SONDREL2_API int SondrelSettings_SetValueUInt(int settings, const char* name, unsigned value);
SONDREL2_API int SondrelSettings_SetValueUInt8(int settings, const char* name, std::uint8_t value);
SONDREL2_API int SondrelSettings_SetValueUInt16(int settings, const char* name,
                                                std::uint16_t value);
SONDREL2_API int SondrelSettings_SetValueUInt32(int settings, const char* name,
                                                std::uint32_t value);
SONDREL2_API int SondrelSettings_SetValueUInt64(int settings, const char* name,
                                                std::uint64_t value);
SONDREL2_API int SondrelSettings_SetValueFloat(int settings, const char* name, float value);
SONDREL2_API int SondrelSettings_SetValueDouble(int settings, const char* name, double value);
SONDREL2_API int SondrelSettings_SetValueBool(int settings, const char* name, bool value);
SONDREL2_API int SondrelSettings_SetValueString(int settings, const char* name, const char* value);

SONDREL2_API int SondrelSettings_GetValueInt(int settings, const char* name, int* value);
SONDREL2_API int SondrelSettings_GetValueInt8(int settings, const char* name, std::int8_t* value);
SONDREL2_API int SondrelSettings_GetValueInt16(int settings, const char* name, std::int16_t* value);
SONDREL2_API int SondrelSettings_GetValueInt32(int settings, const char* name, std::int32_t* value);
SONDREL2_API int SondrelSettings_GetValueInt64(int settings, const char* name, std::int64_t* value);
SONDREL2_API int SondrelSettings_GetValueUInt(int settings, const char* name, unsigned* value);
SONDREL2_API int SondrelSettings_GetValueUInt8(int settings, const char* name, std::uint8_t* value);
SONDREL2_API int SondrelSettings_GetValueUInt16(int settings, const char* name,
                                                std::uint16_t* value);
SONDREL2_API int SondrelSettings_GetValueUInt32(int settings, const char* name,
                                                std::uint32_t* value);
SONDREL2_API int SondrelSettings_GetValueUInt64(int settings, const char* name,
                                                std::uint64_t* value);
SONDREL2_API int SondrelSettings_GetValueFloat(int settings, const char* name, float* value);
SONDREL2_API int SondrelSettings_GetValueDouble(int settings, const char* name, double* value);
SONDREL2_API int SondrelSettings_GetValueBool(int settings, const char* name, bool* value);
// capacity: bytes of buffer, including the terminator; 11 when the text does not fit.
SONDREL2_API int SondrelSettings_GetValueString(int settings, const char* name, char* buffer,
                                                int capacity);
// size: the bytes GetValueString needs, terminator included.
SONDREL2_API int SondrelSettings_GetValueStringSize(int settings, const char* name, int* size);

// ---- Calibrations ----

// A calibration belongs to the device it was initialized with; it collects eye data for its
// targets (SondrelCalibration_Calibrate), is fitted by SondrelCalibration_Finalize and then
// applied to a device, scored, biased and saved.

// source 0: an empty calibration; otherwise a copy of that calibration.
SONDREL2_API int SondrelCalibration_Create(int source, int* calibration);
// Reads a calibration file into a new calibration. 6 when it cannot be read, 16 when it is
// damaged or of an unknown version; *calibration is then unchanged.
SONDREL2_API int SondrelCalibration_Load(const char* path, int* calibration);
// Writes a finalized calibration (12 for one that is not; 6 when the file cannot be written).
// The file is replaced as a whole, never left half written.
SONDREL2_API int SondrelCalibration_Save(const char* path, int calibration);
// Starts a new run for the device: kind 0, 1 or 2 for 5, 9 or 16 targets; earlier data is
// dropped.
SONDREL2_API int SondrelCalibration_Initialize(int device, int calibration, int kind);
// count: in the capacity of targets, out the number of targets; a smaller capacity fills what
// fits and returns 11.
SONDREL2_API int SondrelCalibration_GetTargets(int calibration, int* count,
                                               SondrelCalibrationTarget* targets);
// Collects eye data for the target for durationMs (1 to 60000) while the user looks at it; the
// first part of that time is left for the eyes to settle and samples that stray from where the
// eyes rest are not used. Blocking waits until the collection ended; otherwise poll
// SondrelCalibration_GetStatus. 13 when the device is not running, 14 when its
// DeviceCalibrateEnabled is off.
SONDREL2_API int SondrelCalibration_Calibrate(int calibration, int target, int durationMs,
                                              bool blocking);
// status: a SondrelTargetStatus; a target not collected yet reports 4 (no eye).
SONDREL2_API int SondrelCalibration_GetStatus(int calibration, int target, int* status);
// The eye's score at the target under the calibration's fit (a provisional fit of the data so
// far before finalize). 15 when that eye has no data there or too few targets for a fit; the
// score is then zero.
SONDREL2_API int SondrelCalibration_GetScoring(int calibration, int target, int eye,
                                               SondrelCalibrationScore* score);
// Fits each eye's mapping from the collected data; 15 when neither eye has enough targets.
SONDREL2_API int SondrelCalibration_Finalize(int calibration);
// Ends a collection in progress and drops the run's data; the fit of an earlier finalize stays.
SONDREL2_API int SondrelCalibration_Cancel(int calibration);
// Shifts the eye's mapped gaze by (dx, dy) percent of the screen; 12 before finalize.
SONDREL2_API int SondrelCalibration_AddBias(int calibration, int eye, float dxPercent,
                                            float dyPercent);

// ---- Test control (never called by the tracker or the front end) ----

// Sets a test-control value by name ("DEVICES", "MODEL", "START_DELAY_MS", ...; see the top of
// this file). Values read at start-up of a device take effect at its next start, the device
// count and models at the next SondrelSim_Reset.
SONDREL2_API int SondrelSim_Configure(const char* name, const char* value);
// Stops every device and forgets every device, container, calibration and group, then reads
// the environment again.
SONDREL2_API int SondrelSim_Reset();
// The calibration the device applied last (SondrelDevice_ApplyCalibration), 0 when none: what the
// device has, whatever its caller believes.
SONDREL2_API int SondrelSim_AppliedCalibration(int device, int* calibration);
// The gaze filter the device filters with (DeviceGazePointFilterMode 0 to 5 and
// DeviceGazePointFilterValue, as its last settings import left them): what the device runs,
// whatever its caller's settings say.
SONDREL2_API int SondrelSim_GazeFilter(int device, int* mode, int* value);

}  // extern "C"

// The two register functions that are handed out as entry addresses (type 14) by
// SondrelAPI_ExportSettings rather than exported by name.
using SondrelDevice_GetDeviceRegister_t = int (*)(int device, int bus, std::uint32_t address,
                                                  std::uint32_t* value);
using SondrelDevice_SetDeviceRegister_t = int (*)(int device, int bus, std::uint32_t address,
                                                  std::uint32_t value);

// Pointer types of the exported entry points, for callers that look them up by name.
#define SONDREL2_POINTER_TYPE(name) using name##_t = decltype(&name)
SONDREL2_POINTER_TYPE(SondrelAPI_GetVersion);
SONDREL2_POINTER_TYPE(SondrelAPI_ExportSettings);
SONDREL2_POINTER_TYPE(SondrelAPI_ImportSettings);
SONDREL2_POINTER_TYPE(SondrelDevice_Enumerate);
SONDREL2_POINTER_TYPE(SondrelDevice_GetInfo);
SONDREL2_POINTER_TYPE(SondrelDevice_GetStatus);
SONDREL2_POINTER_TYPE(SondrelDevice_ExportSettings);
SONDREL2_POINTER_TYPE(SondrelDevice_ImportSettings);
SONDREL2_POINTER_TYPE(SondrelDevice_IsSettingSupported);
SONDREL2_POINTER_TYPE(SondrelDevice_Start);
SONDREL2_POINTER_TYPE(SondrelDevice_Stop);
SONDREL2_POINTER_TYPE(SondrelDevice_Stop_All);
SONDREL2_POINTER_TYPE(SondrelDevice_SetIndicator);
SONDREL2_POINTER_TYPE(SondrelDevice_GetIndicator);
SONDREL2_POINTER_TYPE(SondrelDevice_GetFrame);
SONDREL2_POINTER_TYPE(SondrelDevice_ApplyCalibration);
SONDREL2_POINTER_TYPE(SondrelDevice_CalibrateEyeRadius);
SONDREL2_POINTER_TYPE(SondrelDeviceGroup_Create);
SONDREL2_POINTER_TYPE(SondrelDeviceGroup_AddDevice);
SONDREL2_POINTER_TYPE(SondrelDeviceGroup_RemoveDevice);
SONDREL2_POINTER_TYPE(SondrelDeviceGroup_Enumerate);
SONDREL2_POINTER_TYPE(SondrelDeviceGroup_GetFrame);
SONDREL2_POINTER_TYPE(SondrelSettings_Create);
SONDREL2_POINTER_TYPE(SondrelSettings_Load);
SONDREL2_POINTER_TYPE(SondrelSettings_Save);
SONDREL2_POINTER_TYPE(SondrelSettings_AddSetting);
SONDREL2_POINTER_TYPE(SondrelSettings_RemoveSetting);
SONDREL2_POINTER_TYPE(SondrelSettings_SetValue);
SONDREL2_POINTER_TYPE(SondrelSettings_GetValue);
SONDREL2_POINTER_TYPE(SondrelSettings_SetValueInt);
SONDREL2_POINTER_TYPE(SondrelSettings_SetValueInt8);
SONDREL2_POINTER_TYPE(SondrelSettings_SetValueInt16);
SONDREL2_POINTER_TYPE(SondrelSettings_SetValueInt32);
SONDREL2_POINTER_TYPE(SondrelSettings_SetValueInt64);
SONDREL2_POINTER_TYPE(SondrelSettings_SetValueUInt);
SONDREL2_POINTER_TYPE(SondrelSettings_SetValueUInt8);
SONDREL2_POINTER_TYPE(SondrelSettings_SetValueUInt16);
SONDREL2_POINTER_TYPE(SondrelSettings_SetValueUInt32);
SONDREL2_POINTER_TYPE(SondrelSettings_SetValueUInt64);
SONDREL2_POINTER_TYPE(SondrelSettings_SetValueFloat);
SONDREL2_POINTER_TYPE(SondrelSettings_SetValueDouble);
SONDREL2_POINTER_TYPE(SondrelSettings_SetValueBool);
SONDREL2_POINTER_TYPE(SondrelSettings_SetValueString);
SONDREL2_POINTER_TYPE(SondrelSettings_GetValueInt);
SONDREL2_POINTER_TYPE(SondrelSettings_GetValueInt8);
SONDREL2_POINTER_TYPE(SondrelSettings_GetValueInt16);
SONDREL2_POINTER_TYPE(SondrelSettings_GetValueInt32);
SONDREL2_POINTER_TYPE(SondrelSettings_GetValueInt64);
SONDREL2_POINTER_TYPE(SondrelSettings_GetValueUInt);
SONDREL2_POINTER_TYPE(SondrelSettings_GetValueUInt8);
SONDREL2_POINTER_TYPE(SondrelSettings_GetValueUInt16);
SONDREL2_POINTER_TYPE(SondrelSettings_GetValueUInt32);
SONDREL2_POINTER_TYPE(SondrelSettings_GetValueUInt64);
SONDREL2_POINTER_TYPE(SondrelSettings_GetValueFloat);
SONDREL2_POINTER_TYPE(SondrelSettings_GetValueDouble);
SONDREL2_POINTER_TYPE(SondrelSettings_GetValueBool);
SONDREL2_POINTER_TYPE(SondrelSettings_GetValueString);
SONDREL2_POINTER_TYPE(SondrelSettings_GetValueStringSize);
SONDREL2_POINTER_TYPE(SondrelCalibration_Create);
SONDREL2_POINTER_TYPE(SondrelCalibration_Load);
SONDREL2_POINTER_TYPE(SondrelCalibration_Save);
SONDREL2_POINTER_TYPE(SondrelCalibration_Initialize);
SONDREL2_POINTER_TYPE(SondrelCalibration_GetTargets);
SONDREL2_POINTER_TYPE(SondrelCalibration_Calibrate);
SONDREL2_POINTER_TYPE(SondrelCalibration_GetStatus);
SONDREL2_POINTER_TYPE(SondrelCalibration_GetScoring);
SONDREL2_POINTER_TYPE(SondrelCalibration_Finalize);
SONDREL2_POINTER_TYPE(SondrelCalibration_Cancel);
SONDREL2_POINTER_TYPE(SondrelCalibration_AddBias);
SONDREL2_POINTER_TYPE(SondrelSim_Configure);
SONDREL2_POINTER_TYPE(SondrelSim_Reset);
SONDREL2_POINTER_TYPE(SondrelSim_AppliedCalibration);
SONDREL2_POINTER_TYPE(SondrelSim_GazeFilter);
#undef SONDREL2_POINTER_TYPE
