// The calibration engine's functions of the exchange library: the tracker runs a calibration
// with them (targets, frames, scores, finishing), maps every frame's eye vectors to the screen
// through the applied calibration, and saves and loads calibration files
// "Calibration_<user>.cal" in the data folder it chooses.
//
// Who may call: the engine's lists, samples and fits live in the heap of the process that built
// the shared block (the tracker, after CreateNamedMutex). Every function below that needs them
// checks that the caller is that process and otherwise does nothing and returns its failure
// value: CalErr_NotInitialized (2), false, (0, 0), or nothing. Client programs calibrate through
// the request box (the *Ex functions) instead. Any process may call CalibrationBiasEx and
// Calibrate_UpdateBiasInfo, Calibrate_Current{Left,Right}{Valid,Score} and
// Calibrate_CalibrationActive, which touch only plain values of the block (or of the process).
//
// Threads: within the tracker the frame thread (Calibrate_SendImageData, Interpolate*) and the
// user-interface thread (everything else) may call at the same time; the engine serialises them.
// No function throws.
#pragma once

#include <cstdint>

#include "SondrelAPI/CalibrationTypes.h"
#include "SondrelAPI/Export.h"

// ---- Running a calibration (the tracker only) ------------------------------------------------

// Starts a calibration of the enabled eyes on the whole screen: 5 targets for style 0, 9 for
// style 1, 16 for any other, laid out as a grid `marginPix` in from the edges and scored with
// the block's display size. Exclusion limits: 2, 3 and 6 targets. Returns 0 with every target
// still to do and status ready; 1 when neither eye is enabled (nothing initialised).
SONDREL_API CalibrationErrorInternal Calibrate_Initialize(bool left, bool right,
                                                          const CalibrationStyle& style,
                                                          std::uint32_t marginPix);
// The same with the caller's `count` target positions in screen pixels, and no exclusions.
// Returns 3 (nothing initialised) when `targets` is null and count is not 0.
SONDREL_API CalibrationErrorInternal Calibrate_Initialize(bool left, bool right,
                                                          std::uint32_t count, LPoint* targets);
// Ends any calibration (status none). The applied calibration stays.
SONDREL_API void Calibrate_Uninitialize();

// 0 with the number of targets, or 2.
SONDREL_API CalibrationErrorInternal Calibrate_GetNumTargets(std::uint32_t& count);
// True with target `index`'s screen position; false (x, y untouched) for an index not below the
// count or when not initialised. The tracker enumerates the targets with it.
SONDREL_API bool Calibrate_GetNextTargetPosition(std::uint32_t index, std::int32_t& x,
                                                 std::int32_t& y);
// 0 with target `index`'s screen position; 2 or 3 (bad index) with x = y = 0.
SONDREL_API CalibrationErrorInternal Calibrate_GetTargetPosition(std::uint32_t index,
                                                                 std::int32_t& x, std::int32_t& y);
// True with the first target still to calibrate; false when none is left or not initialised.
SONDREL_API bool Calibrate_GetNextUncalibratedTargetIndex(std::uint32_t& index);
// Announces target `index` (status prepped): samples are kept, its clock does not run yet.
// 0, 2, or 3 for a bad index.
SONDREL_API CalibrationErrorInternal Calibrate_SetTargetPrepped(std::uint32_t index);
// Starts target `index` for `durationMs` (status calibrating), from any status; samples of a
// prepped target are kept. 0, 2, 3 for a bad index, 4 when another target is prepped, 11
// (nothing changed) for a duration that is not a finite number of milliseconds at or above 0.
SONDREL_API CalibrationErrorInternal Calibrate_CalibrateTarget(std::uint32_t index,
                                                               double durationMs);
// Excludes target `index` from the calibration (status ready). 0; 8 when this exclusion reached
// the limit; 9 (nothing changed) when the limit was already reached; 3 (nothing changed) for an
// index that is not below the target count; 2.
SONDREL_API CalibrationErrorInternal Calibrate_ExcludeTarget(std::uint32_t index);
// 0 with whether another exclusion is allowed, or 2.
SONDREL_API CalibrationErrorInternal Calibrate_ExcludeAvailable(bool& available);
// 0 with the status, or 2.
SONDREL_API CalibrationErrorInternal Calibrate_GetStatus(CalibrationStatus& status);
// 0 with the error of the last target that ended (0, 5, 6 or 7), or 2.
SONDREL_API CalibrationErrorInternal Calibrate_GetLastTargetError(CalibrationErrorInternal& error);
// 0 with each enabled eye's score: its largest target error on the screen in mm, over the
// targets not excluded (0.0 for a disabled eye); 10 while targets remain; 2.
SONDREL_API CalibrationErrorInternal Calibrate_GetScore(double& leftMm, double& rightMm);
// 0 with the target of the largest error (both eyes, excluded targets left out), or the second
// when the worst is the `index` passed in (unless it is the only one); 10 while targets remain;
// 2; 12 when no target is left to rank. `index` is untouched unless the result is 0.
SONDREL_API CalibrationErrorInternal Calibrate_GetWorstTargetIndex(std::uint32_t& index);
// Makes the calibration of each enabled eye the applied one (valid, its score, no bias), at the
// screen's current size, and ends the calibration. 0; 10 while targets remain; 2; 11 (nothing
// changed, the calibration still runs) when the screen's size cannot be had.
SONDREL_API CalibrationErrorInternal Calibrate_FinishCalibration();

// One processed frame's eye vectors; called by the tracker's frame thread for every frame.
// An eye counts as seen when its valid byte is not 0 and its vector is a finite number.
// Collects them for the running target, closes the target when its time has passed, and serves
// the client request box. In any process but the engine's owner it only clears that process's
// calibration-active flag.
SONDREL_API void Calibrate_SendImageData(CalibrationImageData data);
// Whether this process's last Calibrate_SendImageData found a calibration in progress.
SONDREL_API bool Calibrate_CalibrationActive();

// ---- The applied calibration -----------------------------------------------------------------

// Subtracts (dx, dy) pixels from the bias of both eyes' applied calibrations. Any process.
SONDREL_API void Calibrate_UpdateBiasInfo(std::int32_t dxPix, std::int32_t dyPix);
// The same function under the client family's plain name.
SONDREL_API_C void CalibrationBiasEx(std::int32_t dxPix, std::int32_t dyPix);

// Whether each eye's applied calibration is valid, and its score in mm. Any process; false and
// 0.0 without a block.
SONDREL_API bool Calibrate_CurrentLeftValid();
SONDREL_API bool Calibrate_CurrentRightValid();
SONDREL_API double Calibrate_CurrentLeftScore();
SONDREL_API double Calibrate_CurrentRightScore();

// Maps an eye vector to screen pixels through that eye's applied calibration, scaled from the
// screen size it was finished on to the screen's size now. (0, 0) when there is no usable
// calibration (none finished or loaded, or a result that is no number) and outside the owner.
SONDREL_API void InterpolateLeft(double x, double y, std::int32_t& xPix, std::int32_t& yPix);
SONDREL_API void InterpolateRight(double x, double y, std::int32_t& xPix, std::int32_t& yPix);

// ---- Calibration files (the tracker only) ----------------------------------------------------

// Stores the applied calibration under the block's calibration record id in the file at `path`
// with file tag `tag` (the tracker passes 1017), keeping the file's other records. A file that is
// corrupt or has another tag is set aside whole as "<path>.damaged" and replaced by a file that
// holds just this record; a file that exists but cannot be read or stays locked is left as it
// is and nothing is written; a write that fails leaves the old file. Each such case is logged
// with its reason.
SONDREL_API void Calibrate_WriteData(const char* path, std::int32_t tag);
// Loads the record of the block's calibration record id from the file at `path` into the
// applied calibration and, when a client waits in OpenCalibrationEx, answers it with the
// outcome. 0: loaded. 13: no such record, no file, or a file of another tag; both applied
// calibrations then become invalid with score 1000.0 mm (their fits stay). A file that is
// corrupt or cannot be read also answers 13, is logged, and invalidates the applied calibration
// in the same way, unless the applied calibration was loaded from or saved as this very record
// (the same user's file, held a moment too long by another process): that one stays. A null
// `path` is refused with 13 and changes nothing.
SONDREL_API void Calibrate_ReadData(const char* path, std::int32_t tag);
