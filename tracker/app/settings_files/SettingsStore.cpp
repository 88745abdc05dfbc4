// The settings store: merging files into the table, typed access, and saving with the file's
// own lines kept.
#include "SettingsStore.h"

#include <cmath>
#include <limits>

#include "ClassicLocale.h"
#include "Cp1252.h"
#include "Log.h"
#include "SettingsLine.h"
#include "platform/FileContents.h"

namespace vistrel {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only ASCII letters are lowered; bytes above 127 stay as they are, so only ASCII spellings of
// true and false can match.
std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// strtoll(text, nullptr, 10) without its locale and errno.
std::int64_t ParseSigned(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsWhiteSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::uint64_t magnitude = 0;
  // The magnitude limit is 2^63 for a negative number, so the int64 minimum can be reached, and
  // the int64 maximum otherwise.
  const std::uint64_t limit =
      negative ? std::uint64_t{1} << 63 : std::uint64_t{std::numeric_limits<std::int64_t>::max()};
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    const auto digit = static_cast<std::uint64_t>(text[i] - '0');
    // magnitude > (limit - digit) / 10 holds exactly when magnitude * 10 + digit would pass limit;
    // the value then sticks at limit, so "99999999999999999999" gives 9223372036854775807.
    magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
  }
  if (!negative) return static_cast<std::int64_t>(magnitude);
  // Negating 2^63 would not fit in int64, so the saturated negative case returns the minimum
  // directly.
  return magnitude == limit ? std::numeric_limits<std::int64_t>::min()
                            : -static_cast<std::int64_t>(magnitude);
}

std::uint64_t ParseUnsigned(std::string_view text) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  // No white space or sign is skipped, so " 5" and "+5" both give 0.
  for (std::size_t i = 0; i < text.size() && IsDigit(text[i]); ++i) {
    const auto digit = static_cast<std::uint64_t>(text[i] - '0');
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return value;
}

}  // namespace

bool SettingsStore::LoadSettingsFile(const std::filesystem::path& path) {
  // An empty argument reuses the last loaded or saved path; with neither, nothing is read.
  const std::filesystem::path file = path.empty() ? currentPath_ : path;
  if (file.empty()) return false;
  const platform::FileBytes read = platform::readRegularFile(file, kMaxSettingsFileBytes);
  if (!read) {
    // A missing file fails quietly; only other read errors are logged.
    if (read.error != platform::FileReadError::Missing) {
      LogMessage("**** Settings file cannot be read: " + file.string() + ": " +
                 platform::describeFileReadError(read.error, kMaxSettingsFileBytes));
    }
    return false;
  }
  for (const std::string_view line : SplitSettingsLines(read.bytes)) {
    const std::optional<SettingsLine> setting = ParseSettingsLine(line);
    if (!setting) continue;
    // The key from ParseSettingsLine is normalised but still Windows-1252, so it is converted to
    // match the table's UTF-8 keys; the value is sliced from the raw line before its own
    // conversion.
    const std::string key = Cp1252ToUtf8(setting->key);
    const std::string_view value =
        line.substr(setting->valueBegin, setting->valueEnd - setting->valueBegin);
    // This is plain assignment, so a key repeated in the file or already in the table takes the
    // last value read, and source records this file.
    entries_[key] = Entry{Cp1252ToUtf8(value), file};
  }
  currentPath_ = file;
  return true;
}

bool SettingsStore::SaveSettingsFile(const std::filesystem::path& path) {
  const std::filesystem::path file = path.empty() ? currentPath_ : path;
  if (file.empty()) return false;

  // The views point into the table's keys, which stay in place because the table is not changed
  // while saving.
  std::set<std::string_view> written;
  std::string output;
  const platform::FileBytes old = platform::readRegularFile(file, kMaxSettingsFileBytes);
  // A missing file is not an error here; the table is then written as a new file made only of
  // appended lines.
  if (!old && old.error != platform::FileReadError::Missing) {
    // Writing now would drop the lines of the file that cannot be read.
    LogMessage("**** Settings file not written, the old one cannot be read: " + file.string() +
               ": " + platform::describeFileReadError(old.error, kMaxSettingsFileBytes));
    return false;
  }
  if (old) {
    output.reserve(old.bytes.size());
    for (const std::string_view line : SplitSettingsLines(old.bytes)) {
      const std::optional<SettingsLine> setting = ParseSettingsLine(line);
      // The file's key is normalised by ParseSettingsLine and converted to UTF-8, the same form
      // SetText and LoadSettingsFile store, so the lookup matches.
      const auto entry = setting ? entries_.find(Cp1252ToUtf8(setting->key)) : entries_.end();
      if (entry == entries_.end()) {
        output += line;
        continue;
      }
      // Every line holding the key is rewritten, not just the first, and the key is marked written
      // so it is not appended again.
      output += ReplaceSettingsValue(line, *setting, Utf8ToCp1252Lossy(entry->second.value));
      written.insert(entry->first);
    }
  }
  for (const auto& [key, entry] : entries_) {
    if (written.count(key) != 0) continue;
    // Each appended key starts with a line break, so it never joins the old last line, and the
    // output ends right after the last appended value.
    output += "\n[" + Utf8ToCp1252Lossy(key) + "] = " + Utf8ToCp1252Lossy(entry.value);
  }

  std::filesystem::path temp = file;
  temp += ".temp";
  if (!platform::replaceFileContents(file, temp, output)) {
    LogMessage("**** Settings file cannot be written: " + file.string());
    return false;
  }
  currentPath_ = file;
  return true;
}

void SettingsStore::Clear() { entries_.clear(); }

const SettingsStore::Entry* SettingsStore::Find(std::string_view key) const {
  const auto entry = entries_.find(NormalizeSettingsKey(key));
  return entry == entries_.end() ? nullptr : &entry->second;
}

// An empty value counts as missing, so every typed getter returns false for "[Key] =".
const std::string* SettingsStore::NonEmptyValue(std::string_view key) const {
  const Entry* entry = Find(key);
  return entry == nullptr || entry->value.empty() ? nullptr : &entry->value;
}

void SettingsStore::SetText(std::string_view key, std::string value) {
  // The empty source marks the value as set by the program rather than loaded from a file.
  entries_[NormalizeSettingsKey(key)] = Entry{std::move(value), {}};
}

bool SettingsStore::GetSettingInt(std::string_view key, std::int32_t& out) const {
  const std::string* value = NonEmptyValue(key);
  if (value == nullptr) return false;
  const std::int64_t wide = ParseSigned(*value);
  // The value is clamped after the 64-bit parse, so "3000000000" gives 2147483647 and
  // "-3000000000" gives -2147483648.
  if (wide > std::numeric_limits<std::int32_t>::max()) {
    out = std::numeric_limits<std::int32_t>::max();
  } else if (wide < std::numeric_limits<std::int32_t>::min()) {
    out = std::numeric_limits<std::int32_t>::min();
  } else {
    out = static_cast<std::int32_t>(wide);
  }
  return true;
}

bool SettingsStore::GetSettingUInt(std::string_view key, std::uint32_t& out) const {
  const std::string* value = NonEmptyValue(key);
  if (value == nullptr) return false;
  const std::uint64_t wide = ParseUnsigned(*value);
  out = wide > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                         : static_cast<std::uint32_t>(wide);
  return true;
}

bool SettingsStore::GetSettingDouble(std::string_view key, double& out) const {
  const std::string* value = NonEmptyValue(key);
  if (value == nullptr) return false;
  double scanned = 0.0;
  // NaN, infinities and numbers beyond a double's range are no value of any setting.
  if (ScanClassic(value->c_str(), "%lg", &scanned) == 1 && std::isfinite(scanned)) out = scanned;
  return true;
}

bool SettingsStore::GetSettingBool(std::string_view key, bool& out) const {
  const std::string* value = NonEmptyValue(key);
  if (value == nullptr) return false;
  const std::string lower = LowerAscii(*value);
  if (lower == "true") {
    out = true;
    return true;
  }
  if (lower == "false") {
    out = false;
    return true;
  }
  return false;
}

void SettingsStore::SetSettingInt(std::string_view key, std::int64_t value) {
  SetText(key, std::to_string(value));
}

void SettingsStore::SetSettingUInt(std::string_view key, std::uint64_t value) {
  SetText(key, std::to_string(value));
}

void SettingsStore::SetSettingDouble(std::string_view key, double value) {
  // Twenty-five significant digits are more than the 17 a double needs to read back the same
  // value; 0.1 is written as 0.1000000000000000055511151.
  SetText(key, FormatClassic("%.25g", value));
}

void SettingsStore::SetSettingBool(std::string_view key, bool value) {
  SetText(key, value ? "true" : "false");
}

std::set<std::string> SettingsStore::KeysInFile(const std::filesystem::path& path) {
  std::set<std::string> keys;
  const platform::FileBytes read = platform::readRegularFile(path, kMaxSettingsFileBytes);
  // A missing or unreadable file gives an empty set, with nothing logged and no table touched.
  if (!read) return keys;
  for (const std::string_view line : SplitSettingsLines(read.bytes)) {
    if (const std::optional<SettingsLine> setting = ParseSettingsLine(line)) {
      keys.insert(Cp1252ToUtf8(setting->key));
    }
  }
  return keys;
}

}  // namespace vistrel
