// Whole-file reads and replacing writes for the device library's settings and calibration files:
// a write goes to a temporary file beside the target and is renamed over it, so a reader never
// sees half a file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace sondrel2 {

// Largest file read (settings, calibrations and images of the library are far smaller).
inline constexpr std::uint64_t kMaxReadBytes = 64 << 20;

// nullopt when the file cannot be read (missing, a folder, a FIFO, a device, larger than
// kMaxReadBytes, unreadable); never blocks on what it finds.
std::optional<std::string> readWholeFile(const std::filesystem::path& path);
// false when the file cannot be written; the old file is then untouched. The temporary file is
// "<path>.tmp<pid>-<n>"; those a killed writer left beside the file (their process no longer
// runs) are removed first, so kills never pile them up.
bool replaceFile(const std::filesystem::path& path, const std::string& content);

// The process that wrote the temporary file `name` for the target file name `target`
// ("<target>.tmp<pid>-<n>"), or nullopt when `name` is no such file.
std::optional<pid_t> temporaryFileWriter(const std::string& target, const std::string& name);

}  // namespace sondrel2
