// The few values the programs keep in the system-wide settings store (run-at-start, install
// folders, last device, ...): a small INI file of [section] key=value lines.
//
// Every call reads the file afresh, so values written by another process are seen at once; every
// change rewrites the file through a temporary file and a rename, under an advisory lock on
// "<file>.lock" beside it, so a reader never sees a half-written file and two writers never lose
// each other's values. Section and key names match without regard to ASCII case (the first
// spelling written is kept). Values are stored as given (bytes); "\", new lines and carriage
// returns in a value are escaped. Numbers are written and read in the C locale whatever the
// process's locale is. Lines the store does not understand (comments) are kept as they are.
//
// Threads: any thread, any number of stores on one file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class RegistryStore {
 public:
  // configRoot()/Morvane/registry.ini.
  static std::filesystem::path defaultPath();

  // A store on defaultPath() (resolved now).
  RegistryStore();
  // A store on `filePath` (tests inject their own file).
  explicit RegistryStore(std::filesystem::path filePath);

  const std::filesystem::path& path() const { return filePath_; }

  // Largest file read; a larger one, a folder, a FIFO or a device counts as unreadable.
  static constexpr std::uint64_t kMaxFileBytes = 1 << 20;

  // The value of `key` in `section`, or std::nullopt when the file, the section or the key is
  // missing or the file cannot be read.
  std::optional<std::string> read(std::string_view section, std::string_view key) const;
  // The value as a whole number (decimal, C locale); std::nullopt when missing or not a number.
  std::optional<std::int64_t> readInteger(std::string_view section, std::string_view key) const;
  // The value as a number (C locale, '.' as the decimal point); std::nullopt when missing, not
  // a number, or not finite (NaN, infinities, a value beyond the range of a double).
  std::optional<double> readNumber(std::string_view section, std::string_view key) const;

  // Sets `key` in `section` to `value`, creating the folder, file and section as needed. Returns
  // false (and leaves the file as it was) when the section or key is empty or contains a line
  // break, the section contains ']', the key contains '=' or starts with '[', ';' or '#', or the
  // file cannot be written, or a file there cannot be read (it is never replaced then: its other
  // values would be lost).
  bool write(std::string_view section, std::string_view key, std::string_view value);
  bool writeInteger(std::string_view section, std::string_view key, std::int64_t value);
  // Written in the shortest form that reads back to the same double; false for NaN or infinity.
  bool writeNumber(std::string_view section, std::string_view key, double value);

  // Removes `key` from `section`. Returns true when the key is gone afterwards (also when it was
  // never there); false when the file cannot be read or written.
  bool remove(std::string_view section, std::string_view key);

 private:
  std::filesystem::path filePath_;
};

}  // namespace platform
