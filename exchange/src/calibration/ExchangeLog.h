// The exchange library's log: one line an event that the library cannot report through a result
// (a calibration file that was not written, or not read, and why; a named object of another user
// that was refused). Lines go, in this order of choice, to a sink a test installed, to the log
// of the program that loaded the library when it offers one, or to the process's standard error
// prefixed "SondrelAPI: ".
//
// A program offers its log by exporting from its executable the C function named
// kHostLogFunctionName, of type HostLogFunction (the tracker does, so that these lines reach its
// Log.txt). The library looks it up by name, so programs without it need nothing.
#pragma once

#include <functional>
#include <string_view>

// The host program's log function: takes one line, zero-terminated, without a line end; called
// from any thread of the library.
using HostLogFunction = void(const char* line);
inline constexpr const char* kHostLogFunctionName = "MorvaneHostLogLine";

// Writes one line. Thread-safe.
void logExchange(std::string_view line);

// Sends the lines to `sink` instead (an empty function restores the choice above). For tests.
// Thread-safe.
void setExchangeLogSink(std::function<void(std::string_view)> sink);
