// Whole-file reads and crash-safe whole-file writes for the tracker's small data files
// (settings files, the start-up file, language files).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vistrel {

// The bytes of a regular file; nullopt when it is missing, not a regular file or unreadable.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

// Writes bytes to tempFile, flushes them to disk and renames tempFile over file, so file holds
// either its old or its new contents, never a part. False (file unchanged, tempFile removed)
// when any step fails.
bool ReplaceFileContents(const std::filesystem::path& file, const std::filesystem::path& tempFile,
                         std::string_view bytes);

}  // namespace vistrel
