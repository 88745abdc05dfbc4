// The names of the kernel objects that guard the shared block. Other programs (the front end)
// open the tracker mutex by the same name, so these never change.
#pragma once

inline constexpr const char* kClickingOptMutexName = "Morvane_SondrelAPI_g_ClickingOptMutex";
inline constexpr const char* kCalibrationOptMutexName = "Morvane_SondrelAPI_g_CalibrationOptMutex";
inline constexpr const char* kProcessingOptMutexName = "Morvane_SondrelAPI_g_ProcessingOptMutex";
inline constexpr const char* kCameraOptMutexName = "Morvane_SondrelAPI_g_CameraOptMutex";
inline constexpr const char* kToolbarOptMutexName = "Morvane_SondrelAPI_g_ToolbarOptMutex";
inline constexpr const char* kOptChangedFlagMutexName = "Morvane_SondrelAPI_g_OptChangedFlagMutex";
inline constexpr const char* kCustomGpioMutexName = "Morvane_SondrelAPI_g_CustomGPIOMutex";
inline constexpr const char* kFocusAndDistanceMutexName =
    "Morvane_SondrelAPI_g_FocusAndDistanceMutex";
// Guards the click registration's three words, so that they are read and written as one.
inline constexpr const char* kClickRegistrationMutexName =
    "Morvane_SondrelAPI_g_ClickRegistrationMutex";

// Scoped mutexes: kAutoMutexPrefix followed by the buffer name.
inline constexpr const char* kAutoMutexPrefix = "MorvaneLibAutoMutex-";
inline constexpr const char* kMessageBufferName = "SondrelAPI_SharedMem_Message_Buffer_Mutex";
inline constexpr const char* kDoubleBufferName = "SondrelAPI_SharedMem_Double_Buffer_Mutex";
inline constexpr const char* kLongBufferName = "SondrelAPI_SharedMem_Long_Buffer_Mutex";

inline constexpr const char* kImageEventName = "Morvane_SondrelAPI_IMAGE_READ_WRITE_EVENT_NAME";
inline constexpr const char* kCalibrationSemaphoreName = "Morvane_SondrelAPI_SAFE_SEMAPHORE_NAME";
// One client request at a time in the calibration request box; the semaphore above wakes the
// client whose request was answered.
inline constexpr const char* kCalibrationRequestMutexName =
    "Morvane_SondrelAPI_CalibrationRequestMutex";

// Held by the tracker process for its whole life; nothing waits on it.
inline constexpr const char* kTrackerMutexName = "{Sondrel}-{Morvane}";
