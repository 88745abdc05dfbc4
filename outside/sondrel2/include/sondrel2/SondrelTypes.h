// Result codes, value type codes and the small fixed records of the device library Sondrel2
// (libSondrel2.so): the device information record, calibration targets and scores. The tracker
// and the front end bind the library by name and read these records, so every layout here is
// fixed and checked.
#pragma once

#include <cstddef>
#include <cstdint>

// Every entry point returns one of these codes; 0 is success.
enum SondrelResult : int {
  Sondrel_ERROR_OK = 0,
  Sondrel_ERROR_INVALID_DEVICE_ID = 1,
  Sondrel_ERROR_INVALID_SETTINGS_ID = 2,
  Sondrel_ERROR_INVALID_CALIBRATION_ID = 3,
  Sondrel_ERROR_INVALID_TARGET_ID = 4,
  // An argument outside its range (eye 2, calibration kind 7, bus 5), an unknown value type
  // code, or a value that cannot be converted to the type asked for (text that is no number,
  // an entry address read as anything narrower than 64 bits, 300 read as an int8).
  Sondrel_ERROR_INVALID_ARGUMENT = 5,
  Sondrel_ERROR_INVALID_PATH = 6,
  Sondrel_ERROR_INVALID_DURATION = 7,
  Sondrel_ERROR_INVALID_POINTER = 8,
  Sondrel_ERROR_TIMEOUT_ELAPSED = 9,
  Sondrel_ERROR_INTERNAL_ERROR = 10,
  Sondrel_ERROR_BUFFER_TOO_SMALL = 11,
  Sondrel_ERROR_CALIBRATION_NOT_INITIALIZED = 12,
  Sondrel_ERROR_DEVICE_NOT_STARTED = 13,
  Sondrel_ERROR_NOT_SUPPORTED = 14,
  Sondrel_ERROR_NOT_FOUND = 15,
  // A settings or calibration file whose content is damaged or of an unknown version.
  Sondrel_ERROR_INVALID_FILE = 16,
  Sondrel_ERROR_INVALID_DEVICE_GROUP_ID = 17,
};

// Value type codes of the settings containers.
enum SondrelValueType : int {
  Sondrel_TYPE_INT32 = 0,
  Sondrel_TYPE_INT8 = 1,
  Sondrel_TYPE_INT16 = 2,
  Sondrel_TYPE_INT64 = 3,
  Sondrel_TYPE_UINT8 = 4,
  Sondrel_TYPE_UINT16 = 5,
  Sondrel_TYPE_UINT32 = 6,
  Sondrel_TYPE_UINT64 = 7,
  Sondrel_TYPE_FLOAT32 = 10,
  Sondrel_TYPE_FLOAT64 = 11,
  Sondrel_TYPE_BOOL = 12,    // one byte, 0 or 1
  Sondrel_TYPE_STRING = 13,  // zero-terminated 8-bit text
  // The address of a library function that is not exported by name (the register reader and
  // writer). Always 64 bits; reading one as any narrower type is refused.
  Sondrel_TYPE_ENTRY_ADDRESS = 14,
};

// SondrelCalibration_Initialize kinds.
enum SondrelCalibrationKind : int {
  Sondrel_CALIBRATION_5_TARGETS = 0,
  Sondrel_CALIBRATION_9_TARGETS = 1,
  Sondrel_CALIBRATION_16_TARGETS = 2,
};

// Target status of SondrelCalibration_GetStatus.
enum SondrelTargetStatus : int {
  Sondrel_TARGET_DONE = 0,
  Sondrel_TARGET_CALIBRATING = 1,
  Sondrel_TARGET_LEFT_EYE_MISSING = 2,
  Sondrel_TARGET_RIGHT_EYE_MISSING = 3,
  Sondrel_TARGET_NO_EYE = 4,
};

enum SondrelEyeType : int {
  Sondrel_EYE_LEFT = 0,
  Sondrel_EYE_RIGHT = 1,
};

// Device status of SondrelDevice_GetStatus.
enum SondrelDeviceStatus : int {
  Sondrel_DEVICE_STOPPED = 0,
  Sondrel_DEVICE_STARTING = 1,
  Sondrel_DEVICE_RUNNING = 2,
};

// Register buses of the register reader and writer.
enum SondrelRegisterBus : int {
  Sondrel_BUS_AXI = 0,  // the camera's own registers
  Sondrel_BUS_I2C = 1,  // the sensor's registers
};

// Registers every device has on bus 0.
inline constexpr std::uint32_t kSondrelRegisterFirmwareVersion = 0xB9000004;  // bytes a.b.c.d
inline constexpr std::uint32_t kSondrelRegisterImageSource = 0xB9000200;      // low 4 bits: source
inline constexpr std::uint32_t kSondrelRegisterLensFocalLength = 0xFCF80018;  // float bits, cm
inline constexpr std::uint32_t kSondrelRegisterUserDistance = 0xFCF8001C;     // float bits, cm

// Image sources of the low four bits of kSondrelRegisterImageSource.
inline constexpr std::uint32_t kSondrelImageSourceCamera = 0;
inline constexpr std::uint32_t kSondrelImageSourceTestPattern = 1;

// Filled by SondrelDevice_GetInfo. 264 bytes, little-endian.
struct SondrelDeviceInfo {
  std::int32_t sensorWidthPix;
  std::int32_t sensorHeightPix;
  char serialNumber[128];  // zero-terminated, digits only
  char modelName[128];     // zero-terminated
};
static_assert(sizeof(SondrelDeviceInfo) == 264);
static_assert(offsetof(SondrelDeviceInfo, sensorWidthPix) == 0);
static_assert(offsetof(SondrelDeviceInfo, sensorHeightPix) == 4);
static_assert(offsetof(SondrelDeviceInfo, serialNumber) == 8);
static_assert(offsetof(SondrelDeviceInfo, modelName) == 136);

// One calibration target; x and y are percent of the screen width and height.
struct SondrelCalibrationTarget {
  std::int32_t id;
  float xPercent;
  float yPercent;
};
static_assert(sizeof(SondrelCalibrationTarget) == 12);
static_assert(offsetof(SondrelCalibrationTarget, xPercent) == 4);
static_assert(offsetof(SondrelCalibrationTarget, yPercent) == 8);

// The score of one eye at one target: where that eye's gaze lay, as an offset from the target
// in percent of the screen, and how many samples it rests on.
struct SondrelCalibrationScore {
  float xPercent;
  float yPercent;
  std::int32_t sampleCount;
};
static_assert(sizeof(SondrelCalibrationScore) == 12);
static_assert(offsetof(SondrelCalibrationScore, xPercent) == 0);
static_assert(offsetof(SondrelCalibrationScore, yPercent) == 4);
