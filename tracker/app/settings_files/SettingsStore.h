// The settings store: the tracker's one table between its settings text files and the typed
// settings code. A file is merged into the table (later lines win), typed getters and setters
// read and write single keys, and the table is written back into a file keeping that file's own
// lines, order and comments. Keys are normalised (see NormalizeSettingsKey) on every use and
// ordered by plain byte comparison; values are kept as text (UTF-8 in memory, Windows-1252 in
// the files) and converted on every typed access, always in the "C" locale.
//
// Used from the user-interface thread only; no lock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace vistrel {

// Largest settings file read (a settings file holds a few hundred short lines); a larger one is
// refused, as are folders, FIFOs and devices.
inline constexpr std::uint64_t kMaxSettingsFileBytes = 4 << 20;

class SettingsStore {
 public:
  struct Entry {
    std::string value;
    std::filesystem::path source;  // file the value was loaded from; empty when set by the program
  };

  SettingsStore() = default;
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Merges every setting line of the file into the table (the table is not cleared first). An
  // empty path means the current path. On success the current path := path. False when the path
  // is empty or the file cannot be read (a file that exists but cannot be read, is no regular
  // file or is larger than kMaxSettingsFileBytes is logged with the reason).
  bool LoadSettingsFile(const std::filesystem::path& path = {});

  // Writes every key of the table into the file: setting lines of keys in the table get the
  // table's value in place (every such line, so a file holding a key twice reads back the saved
  // value), every other line stays byte for byte, and the keys the file lacks are appended in key
  // order, each as a line break, "[", key, "] = ", value. The file is written beside itself
  // (path + ".temp") and renamed over, so it is never left truncated. An empty path means the
  // current path. On success the current path := path. False (file untouched) when the path is
  // empty, the file cannot be written, or it exists but cannot be read (its lines would be lost).
  bool SaveSettingsFile(const std::filesystem::path& path = {});

  // Removes every key; the current path stays.
  void Clear();

  // Typed getters: false when the key is missing or its value empty (out unchanged).
  // Int: read like strtoll in base 10 (leading white space, sign, digits up to the first other
  // character, none give 0, saturating), then clamped to the int32 range.
  bool GetSettingInt(std::string_view key, std::int32_t& out) const;
  // UInt: decimal digits from the first character (no sign, no white space: they give 0),
  // saturating, then limited to 4,294,967,295.
  bool GetSettingUInt(std::string_view key, std::uint32_t& out) const;
  // Double: scanned with "%lg"; true even when nothing converts or the number is not finite
  // (NaN, an infinity, beyond a double's range): out then unchanged.
  bool GetSettingDouble(std::string_view key, double& out) const;
  // Bool: "true" or "false" in any case; any other text gives false with out unchanged.
  bool GetSettingBool(std::string_view key, bool& out) const;

  // Typed setters: add the key or overwrite its value. Int/UInt in decimal, Double with
  // "%.25g", Bool as "true"/"false".
  void SetSettingInt(std::string_view key, std::int64_t value);
  void SetSettingUInt(std::string_view key, std::uint64_t value);
  void SetSettingDouble(std::string_view key, double value);
  void SetSettingBool(std::string_view key, bool value);

  // The key's entry, or nullptr.
  const Entry* Find(std::string_view key) const;
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  void SetText(std::string_view key, std::string value);

  const std::map<std::string, Entry, std::less<>>& entries() const { return entries_; }
  const std::filesystem::path& currentPath() const { return currentPath_; }

  // The normalised keys (UTF-8) of the setting lines of a file; empty when it cannot be read.
  static std::set<std::string> KeysInFile(const std::filesystem::path& path);

 private:
  const std::string* NonEmptyValue(std::string_view key) const;

  std::map<std::string, Entry, std::less<>> entries_;
  std::filesystem::path currentPath_;
};

}  // namespace vistrel
