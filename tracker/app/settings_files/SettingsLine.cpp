// Parsing and rewriting one line of a settings text file.
#include "SettingsLine.h"

namespace vistrel {
namespace {

// Trims the end first, so a slot of white space only collapses to its start (where a new value
// belongs), not past a line break.
void Trim(std::string_view text, std::size_t& begin, std::size_t& end) {
  while (end > begin && IsWhiteSpace(text[end - 1])) --end;
  while (begin < end && IsWhiteSpace(text[begin])) ++begin;
}

}  // namespace

// Only the ' ' character is removed inside the key; a tab between words stays, so "Dwell\tTime" is
// a different key from "DwellTime".
std::string NormalizeSettingsKey(std::string_view key) {
  std::size_t begin = 0;
  std::size_t end = key.size();
  Trim(key, begin, end);
  std::string normalized;
  for (std::size_t i = begin; i < end; ++i) {
    if (key[i] != ' ') normalized += key[i];
  }
  return normalized;
}

std::optional<SettingsLine> ParseSettingsLine(std::string_view line) {
  std::size_t begin = 0;
  std::size_t end = line.size();
  Trim(line, begin, end);
  // White space before the "[" is allowed; the key is everything up to the first "]" and may be
  // empty.
  if (begin == end || line[begin] != '[') return std::nullopt;
  const std::size_t close = line.find(']', begin + 1);
  if (close == std::string_view::npos) return std::nullopt;

  SettingsLine setting;
  setting.key = NormalizeSettingsKey(line.substr(begin + 1, close - begin - 1));
  std::size_t valueBegin = close + 1;
  std::size_t valueEnd = line.size();
  // Trace of "[Key] = 5 // c": the slot starts after "]", trimming and dropping "=" reach "5 //
  // c", the "//" cuts it to "5 ", and the last trim leaves "5".
  Trim(line, valueBegin, valueEnd);
  while (valueBegin < valueEnd && line[valueBegin] == '=') ++valueBegin;
  while (valueEnd > valueBegin && line[valueEnd - 1] == '=') --valueEnd;
  Trim(line, valueBegin, valueEnd);
  // The search runs only inside the value slot, so a "//" within the key cuts nothing.
  const std::size_t comment = line.substr(valueBegin, valueEnd - valueBegin).find("//");
  if (comment != std::string_view::npos) valueEnd = valueBegin + comment;
  Trim(line, valueBegin, valueEnd);
  setting.valueBegin = valueBegin;
  setting.valueEnd = valueEnd;
  return setting;
}

std::vector<std::string_view> SplitSettingsLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    // Each piece keeps its "\n" and any "\r" before it; a 5000-byte line without breaks becomes
    // pieces of 2047, 2047 and 906 bytes.
    std::size_t length = bytes.find('\n');
    length = length == std::string_view::npos ? bytes.size() : length + 1;
    if (length > kSettingsLineBytes) length = kSettingsLineBytes;
    lines.push_back(bytes.substr(0, length));
    bytes.remove_prefix(length);
  }
  return lines;
}

std::string ReplaceSettingsValue(std::string_view line, const SettingsLine& setting,
                                 std::string_view value) {
  const std::size_t at = setting.valueBegin;
  const bool emptySlot = setting.valueBegin == setting.valueEnd;
  std::string result(line.substr(0, at));
  // For "[Key] = // none" the empty slot sits at the "/" after a blank, so no blank is added
  // before "12" but one is added after it.
  if (emptySlot && at > 0 && !IsWhiteSpace(line[at - 1])) result += ' ';
  result += value;
  if (emptySlot && at < line.size() && !IsWhiteSpace(line[at])) result += ' ';
  // The rest from valueEnd is copied unchanged, comment and line break included.
  result += line.substr(setting.valueEnd);
  return result;
}

}  // namespace vistrel
