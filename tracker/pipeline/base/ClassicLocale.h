// Numbers in the tracker's files and log are written and read in the "C" locale whatever the
// user's locale is (a German locale must not turn 0.5 into 0,5 in a settings file). These helpers
// switch only the calling thread to the "C" locale for one printf- or scanf-style call.
#pragma once

#include <string>

namespace vistrel {

// printf into a string, in the "C" locale. Thread-safe.
std::string FormatClassic(const char* format, ...) __attribute__((format(printf, 1, 2)));

// sscanf of text, in the "C" locale; returns what sscanf returns. Thread-safe.
int ScanClassic(const char* text, const char* format, ...) __attribute__((format(scanf, 2, 3)));

}  // namespace vistrel
