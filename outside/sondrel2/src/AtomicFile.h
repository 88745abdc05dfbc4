// Whole-file reads and replacing writes for the device library's settings and calibration files:
// a write goes to a temporary file beside the target and is renamed over it, so a reader never
// sees half a file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace sondrel2 {

// nullopt when the file cannot be read (missing, a folder, unreadable).
std::optional<std::string> readWholeFile(const std::filesystem::path& path);
// false when the file cannot be written; the old file is then untouched.
bool replaceFile(const std::filesystem::path& path, const std::string& content);

}  // namespace sondrel2
