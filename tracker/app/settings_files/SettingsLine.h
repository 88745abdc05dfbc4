// The line format of the tracker's settings text files: "[Key] value", with optional "=" around
// the value and an optional "// comment" after it. Works on the raw 8-bit bytes, so a line can be
// rewritten with only its value changed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistrel {

// The white space of the settings and language files: the C locale's, whatever the process's.
inline bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A setting line: its key (normalised, still 8-bit) and where its value lies in the line.
struct SettingsLine {
  std::string key;
  std::size_t valueBegin = 0;  // the value is line[valueBegin, valueEnd); empty values keep
  std::size_t valueEnd = 0;    // the position where a new value belongs
};

// Lines longer than this many bytes are read as several lines.
inline constexpr std::size_t kSettingsLineBytes = 2047;

// The key as every lookup uses it: white space trimmed at both ends, every blank inside removed
// ("Dwell Time" and "DwellTime" are one key).
std::string NormalizeSettingsKey(std::string_view key);

// The setting in a line, or nullopt for a line that is not one (empty, not beginning with "[",
// no "]"). The value is the rest after the first "]", trimmed, stripped of "=" at both ends,
// trimmed, cut at its first "//" and trimmed again.
std::optional<SettingsLine> ParseSettingsLine(std::string_view line);

// The lines of a file's bytes as they are read: each ends after its line break, or after
// kSettingsLineBytes bytes, or at the end of the file. Line breaks stay in the lines.
std::vector<std::string_view> SplitSettingsLines(std::string_view bytes);

// The line with its value replaced by value. An empty value slot gets a blank before the value
// when it follows a non-blank and one after it when a comment follows at once, so that
// "[Key] = // none" becomes "[Key] = 12 // none".
std::string ReplaceSettingsValue(std::string_view line, const SettingsLine& setting,
                                 std::string_view value);

}  // namespace vistrel
