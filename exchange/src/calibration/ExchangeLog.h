// The calibration engine's log: one line an event that the engine cannot report through a
// result (a calibration file that was not written, or not read, and why). Lines go to the
// process's standard error, prefixed "SondrelAPI: ", unless a sink was installed.
#pragma once

#include <functional>
#include <string_view>

// Writes one line. Thread-safe.
void logCalibration(std::string_view line);

// Sends the lines to `sink` instead (an empty function restores standard error). For the
// program that hosts the library, and for tests. Thread-safe.
void setCalibrationLogSink(std::function<void(std::string_view)> sink);
