// The protocol of the calibration request box: how a client's request in the shared block is
// paired with the tracker's answer to exactly that request, and how a request whose client gave
// up (or died) is withdrawn so that the tracker never carries it out.
//
// Three words of the box carry it (CalibrationRequestBox):
//   requestPending   0: the box is free. N: request N waits for the tracker. N | kServedBit: the
//                    tracker is working on request N right now (for one call, never longer).
//   requestAnswered  the number of the request answered last; the answer fields belong to it.
//   requestLast      the number the last client posted; the next one is one more (never 0,
//                    never with kServedBit).
//
// A client writes the request's fields and posts it (requestPending := N) while it holds the
// box's lock (a named mutex that survives a crashed holder; see CalibrationRequestClient). The
// tracker claims a waiting request (N -> N | kServedBit) before it reads the fields; it then
// either answers (fields, requestAnswered := N, box free) or, while a target runs, puts the
// request back (N | kServedBit -> N) to look again at the next frame. A client that gives up
// withdraws a waiting request (N -> 0); a claimed one cannot be withdrawn, so the client waits
// for the claim to end. Only one of claim and withdrawal can win.
//
// Rebuilding the calibration object (a new tracker) zeroes the three words: a request posted
// before is then gone, and its client's wait ends without an answer.
//
// All functions here are lock-free and thread-safe; they touch only the three words (and, for
// the command and result, single words through atomic access).
#pragma once

#include <cstdint>
#include <optional>

#include "CCalibration.h"
#include "SondrelAPI/CalibrationTypes.h"

// What a request asks of the tracker (the box's command field).
enum ExCalibrationCommand : std::int32_t {
  ExCmd_Initialize = 0,
  ExCmd_NextTarget = 1,
  ExCmd_WorstTarget = 2,
  ExCmd_CalibrateTarget = 3,
  ExCmd_TargetRunning = 4,  // set by the tracker while the requested target runs
  ExCmd_Score = 5,
  ExCmd_Apply = 6,
  ExCmd_Idle = 7,  // nothing for the frame thread; an open request waits for Calibrate_ReadData
};

inline constexpr std::uint32_t kServedBit = 0x8000'0000u;

// ---- Client side: only while holding the box's lock -------------------------------------------

// Posts the request whose fields the caller has written, with `command`; returns its number.
std::uint32_t postRequest(CCalibration& object, std::int32_t command);
// True once the tracker has answered request `number`; its answer fields are then readable.
bool isAnswered(const CCalibration& object, std::uint32_t number);
// The number of the request in the box (claimed or not), or 0 when the box is free.
std::uint32_t pendingRequest(const CCalibration& object);
// True while the tracker is working on request `number`.
bool isBeingServed(const CCalibration& object, std::uint32_t number);

enum class Withdrawal {
  Withdrawn,    // the tracker will never see the request
  Answered,     // too late: the answer came
  BeingServed,  // the tracker is working on it; wait for the claim to end and try again
  Gone,         // neither waiting nor answered (the calibration object was rebuilt)
};
Withdrawal withdrawRequest(CCalibration& object, std::uint32_t number);
// Frees the box from request `number` whatever state it is in; for a tracker that died while
// working on it. A tracker that is merely slow may still write its answer fields later.
void abandonRequest(CCalibration& object, std::uint32_t number);

// ---- Server side -------------------------------------------------------------------------------

// Who takes a request: the frame thread takes every command but ExCmd_Idle; loading a
// calibration file takes only ExCmd_Idle (the open request).
enum class RequestServer { FrameThread, CalibrationFile };

// Claims the waiting request that `server` serves: its number, or nothing when there is none.
std::optional<std::uint32_t> claimRequest(CCalibration& object, RequestServer server);
// Ends the claim of request `number` with its answer (written by the caller before): the
// client's wait ends and the box is free. The box's command becomes ExCmd_Idle.
void answerRequest(CCalibration& object, std::uint32_t number);
// Ends the claim of request `number` without an answer: it waits in the box again.
void returnRequest(CCalibration& object, std::uint32_t number);

// Answers a waiting open request (OpenCalibrationEx) with `result`, as loading the calibration
// file does. False when no client waits for one.
bool answerOpenCalibrationRequest(CCalibration& object, CalibrationErrorInternal result);
