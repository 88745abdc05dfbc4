// The exchange library libSondrelAPI.so: what a client program includes to share the tracker's
// state through the named shared block "SondrelAPIDLL" that every loading process maps. The
// tracker publishes its option records there, clients change them and send commands on the
// message ring, and both sides share small values (value slots, click registration, GPIO
// switches, eye control, focus and distance, the camera serial number), eye images
// (SondrelAPI/ImageExchange.h) and calibrations (SondrelAPI/Calibration.h for the tracker,
// SondrelAPI/CalibrationRequests.h for clients).
//
// Loading the library maps the block (the first process to map it builds it) and opens the
// named mutexes that guard its parts; when the process ends, the tracker tells clients that its
// main window closed (message 1 with state 0). The library stays loaded, its block mapped, until
// the process ends (dlclose leaves it loaded), so a thread still calling it while the program
// ends finds it whole. The tracker calls CreateNamedMutex
// early in its start-up; every other process is a client.
//
// Calling convention and linkage: see SondrelAPI/Export.h (stdcall has no meaning on x86_64).
// Functions under plain names may be declared by C callers with pointers in place of the
// references below; a null pointer there makes the function return its failure value.
//
// Threads: any thread of any process may call any function at any time; each part of the block
// is guarded by its own named mutex, and a wait that finds the mutex abandoned by a dead process
// owns it and carries on. Waits are bounded: 1000 ms for option records, the options-changed
// flag, GPIO, focus and distance; 5000 ms for the ring and the value slots. A wait that times
// out makes the function return its failure value and change nothing.
//
// When the block could not be mapped, every function returns its failure value (false, 0 or
// 0.0) and changes nothing.
#pragma once

#include <cstdint>

#include "SondrelAPI/Calibration.h"
#include "SondrelAPI/CalibrationRequests.h"
#include "SondrelAPI/Export.h"
#include "SondrelAPI/ImageExchange.h"
#include "SondrelAPI/MsgTemplate.h"
#include "SondrelAPI/OptionRecords.h"

// ---- Tracker side ----------------------------------------------------------------------------

// Makes this process the tracker when no tracker runs: creates the tracker mutex
// "{Sondrel}-{Morvane}" and keeps it for the life of the process, marks this process as the
// internal side and rebuilds the block in place (ring, value slots, pixels and the small shared
// values are cleared; the option records and the options-changed flag are kept). Returns false
// and changes nothing, not even the internal-side mark, when another process already holds the
// tracker mutex or it cannot be created.
SONDREL_API bool CreateNamedMutex();

// True while some process holds the tracker mutex, and when that cannot be told for certain;
// false when no tracker runs (also after a tracker was killed).
SONDREL_API_C bool GetVistrelOnFlag();

// Sets or clears the internal-side mark of this process; a process with the mark pushes
// message (1, 0, 0) when it unloads the library.
SONDREL_API void SetAsInternal(bool internal);

// The version of this interface: always 5.6.
SONDREL_API_C double GetSDKVersion();

// ---- Option records --------------------------------------------------------------------------
// Get*Options copy the record to the caller: true, or false on time-out with the caller's record
// untouched. Set*Options set the options-changed flag and write the record while holding the
// record's mutex: true, or false on time-out with neither record nor flag changed.
// A record that a process left half-written when it died is never read as whole: Get*Options
// return false for it until a Set*Options writes it again, except in the tracker, whose
// Get*Options put back the record as the tracker last wrote or read it. The tracker's Get*Options
// wait at most 5 ms for the record's mutex (its frame thread pulls the records; a client stopped
// while holding one must not slow the frames), clients' 1000 ms.

SONDREL_API_C bool GetClickingOptions(ClickingOptions* options);
SONDREL_API_C bool GetCalibrationOptions(CalibrationOptions* options);
SONDREL_API_C bool GetProcessingOptions(ProcessingOptions* options);
SONDREL_API_C bool GetCameraOptions(CameraOptions* options);
SONDREL_API_C bool GetToolbarOptions(ToolbarOptions* options);

SONDREL_API_C bool SetClickingOptions(ClickingOptions options);
SONDREL_API_C bool SetCalibrationOptions(std::int32_t targetTime, std::int32_t style);
SONDREL_API_C bool SetProcessingOptions(ProcessingOptions options);
SONDREL_API_C bool SetCameraOptions(CameraOptions options);
SONDREL_API_C bool SetToolbarOptions(std::int32_t buttonSizeX, std::int32_t buttonSizeY,
                                     std::int32_t imageDisplayType);

// Stores `value` in the options-changed flag: true, or false on time-out.
SONDREL_API bool SetOptionsChangedFlag(bool value);
// The tracker's poll: returns the flag and, in the tracker (the internal side), clears it. A
// client may ask too: it gets the flag, which stays for the tracker. Does not wait: while another
// thread or process holds the flag's mutex it returns false and the flag stays for a later call.
SONDREL_API bool GetOptionsChangedFlag();

// ---- Message ring ----------------------------------------------------------------------------
// 30 entries, at most 29 pending; a push onto a full ring drops the oldest message. A message
// that cannot be pushed within the wait is lost.

// Takes the oldest message: true, or false with `message` = {0, 0, 0} when the ring is empty or
// the wait timed out.
SONDREL_API bool PopDllMessage(MsgTemplate& message);
// Takes the oldest message and discards it; false when there was none.
SONDREL_API bool PopDllMessage();
// Like PopDllMessage(MsgTemplate&) but leaves the message on the ring.
SONDREL_API bool PeekDllMessage(MsgTemplate& message);
// The tracker's: takes the oldest message whose id lies in firstId..lastId out of the ring and
// leaves every other message pending in its order, so the tracker serves the messages meant for
// it (14 and 15) without taking the others from the client programs they are meant for. True,
// or false with `message` = {0, 0, 0} when none is pending or the wait timed out.
SONDREL_API bool TakeDllMessage(std::int32_t firstId, std::int32_t lastId, MsgTemplate& message);

SONDREL_API_C void SetMWState(std::int32_t state);  // message (1, state, 0)
SONDREL_API_C void SetEnableEyeControl();           // message 7
SONDREL_API_C void ResetEnableEyeControl();         // message 8
SONDREL_API_C void SetEyeControl(bool on);          // message 7 (on) or 8 (off)
SONDREL_API_C void ExitVistrel();                   // message 9
SONDREL_API_C void MoveLeftRight();                 // message 10
SONDREL_API_C void MoveUpDown();                    // message 11
SONDREL_API_C void ToggleLargeImage();              // message 12
SONDREL_API_C void InternalCalibration1();          // message 13
SONDREL_API_C void ShowLargeImage();                // message 16
SONDREL_API_C void HideLargeImage();                // message 17
SONDREL_API_C void ResetDistance();                 // message 18

// ---- Eye control -----------------------------------------------------------------------------

// True while the tracker's eye control is on. Clients ask for changes with SetEyeControl.
SONDREL_API_C bool GetEyeControl();
// The eye-control state in this process's view of the block (non-zero = on); only the tracker
// writes it. Without a block: a process-local word, so the reference is always usable.
SONDREL_API std::int32_t& GetEnableEyeControlRef();

// ---- Shared value slots ----------------------------------------------------------------------
// 50 doubles and 50 longs; any index, negative ones included, addresses slot
// ((index mod 50) + 50) mod 50. A Get that times out returns 0; a Set that times out is lost.

SONDREL_API void SetDoubleValue(std::int32_t index, double value);
SONDREL_API double GetDoubleValue(std::int32_t index);
SONDREL_API void SetLongValue(std::int32_t index, std::int32_t value);
SONDREL_API std::int32_t GetLongValue(std::int32_t index);

// ---- Click registration ----------------------------------------------------------------------
// A client window (X11 window id) that wants the tracker to send it these messages instead of
// clicking. A zero window unregisters. The three words are written and read together under
// their own named mutex (up to 1000 ms): a registration that cannot get it is not made, and a
// read that cannot get it answers all 0 (nothing registered). The tracker's read, made on its
// frame thread at each click, waits at most 5 ms and then answers the registration it last read,
// so a client stopped while holding the mutex neither slows the frames nor turns its registered
// clicks into clicks.

SONDREL_API_C void RegisterClickEvent(std::uint32_t window, std::uint32_t singleClickMessage,
                                      std::uint32_t doubleClickMessage);
SONDREL_API void GetRegisteredClickEvent(std::uint32_t& window, std::uint32_t& singleClickMessage,
                                         std::uint32_t& doubleClickMessage);

// ---- Custom GPIO switches --------------------------------------------------------------------

// For each switch: 0 keeps it, 1 turns it on, any other value turns it off. False on time-out.
SONDREL_API_C bool SetCustomGPIO(std::int32_t gpio1, std::int32_t gpio2, std::int32_t gpio3);
// Copies the three switches; false on time-out (arguments untouched). The tracker's read, made
// on its frame thread for every frame, does not wait for the mutex: it takes the switches as the
// last set stored them, all three together, so a client stopped while setting them never slows
// the frames.
SONDREL_API bool GetCustomGPIO(bool& gpio1, bool& gpio2, bool& gpio3);

// ---- Focus and distance ----------------------------------------------------------------------

// Copies the camera focus value and the user's distance; false on time-out (arguments
// untouched), and when a C caller passes a null pointer for either. A fresh block holds 0.0 and
// 1000.0.
SONDREL_API_C bool GetFocusAndDistance(double& focus, double& distance);

// ---- Camera serial number --------------------------------------------------------------------

// The tracker publishes its camera's serial number here.
SONDREL_API void SetSerialNumber(std::int32_t serial);
// While a tracker runs and has published a serial number: that number. Otherwise the serial
// number of the first camera that the FlyCapture library ("PGRFlyCapture.dll", found as
// libPGRFlyCapture.so) reports on the bus, which is also published (0 when there is none).
// Without that library or a camera: serial = 0. Returns serial != 0; false, touching nothing,
// when a C caller passes a null pointer.
SONDREL_API_C bool GetSerialNumber(std::int32_t& serial);

// ---- Display size and conversions ------------------------------------------------------------
// The display is 285.0 x 215.0 mm; its size in pixels is the X screen's current size (one
// display connection per process, following size changes). Without an X display the pixel size
// is 0 x 0: conversions from pixels and the ratio then return 0.0 rather than divide by zero.

SONDREL_API double Display_GetSizeXMM();
SONDREL_API double Display_GetSizeYMM();
SONDREL_API std::int32_t Display_GetSizeXPix();
SONDREL_API std::int32_t Display_GetSizeYPix();
SONDREL_API double Display_GetRatio();          // width / height in pixels
SONDREL_API double Display_ToMMX(double xPix);  // width mm x xPix / width px
SONDREL_API double Display_ToMMY(double yPix);  // height mm x yPix / height px
SONDREL_API double Display_ToPixX(double xMm);  // width px x xMm / width mm
SONDREL_API double Display_ToPixY(double yMm);  // height px x yMm / height mm
