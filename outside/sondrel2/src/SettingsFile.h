// The device library's settings files: the text form of a settings container, one
// "type name = value" line a setting, '#' comments and blank lines ignored, numbers in the C
// locale, texts with "\\", "\n" and "\r" escaped. The tracker keeps its debug settings and a copy
// of its device settings in such files.
#pragma once

#include <filesystem>
#include <string>

#include "SettingsContainer.h"

namespace sondrel2 {

struct SettingsFileResult {
  int result = 0;     // a SondrelResult
  std::string error;  // what was wrong, with the line number
};

// Names are non-empty and hold no blank, '=', '#' or control character.
bool isValidSettingName(const std::string& name);

// Parses a whole file; on any damaged line nothing is returned but the error.
SettingsFileResult readSettingsFile(const std::filesystem::path& path,
                                    SettingsContainer::Values& values);
SettingsFileResult parseSettingsText(const std::string& text, SettingsContainer::Values& values);
std::string formatSettingsText(const SettingsContainer::Values& values);
// Writes through a temporary file beside the target and a rename.
SettingsFileResult writeSettingsFile(const std::filesystem::path& path,
                                     const SettingsContainer::Values& values);

}  // namespace sondrel2
