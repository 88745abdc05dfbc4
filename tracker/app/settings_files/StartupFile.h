// The start-up file "Startup.vistrel" in the data folder: what the tracker needs before it can
// read any settings file (current user, language files, camera choice and geometry, and two
// switches of the last run). A sequence of 640-byte records, no header: a 128-byte key area
// holding the scrambled key name (see ScrambleStartupKey) and a 512-byte value area holding the
// value and filler. Readers accept the records in any order and skip keys they do not know, so
// files of other versions stay readable. Texts are Windows-1252 in the file, UTF-8 here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "VideoCapSettings.h"

namespace vistrel {

struct StartupValues {
  std::string currentUserName = "Default User";
  std::string selectedLanguagePath;  // the selected language file
  std::string defaultLanguagePath;   // the default (english) language file
  VideoCapSettings videoCap;
  std::uint8_t startupClickConfirm = 0;  // the main dialog's zoom lock at the last exit
  std::uint8_t startupEyeControl = 0;    // eye control was on at the last exit

  bool operator==(const StartupValues&) const = default;
};

inline constexpr std::size_t kStartupKeyBytes = 128;
inline constexpr std::size_t kStartupValueBytes = 512;
inline constexpr std::size_t kStartupRecordBytes = kStartupKeyBytes + kStartupValueBytes;
// Longest user name, in Windows-1252 bytes, that the 40-byte field holds with its terminator.
inline constexpr std::size_t kMaxStartupUserNameBytes = 39;

// The file's name in the data folder.
inline constexpr const char* kStartupFileName = "Startup.vistrel";
// Largest start-up file read: room for far more records than any version writes.
inline constexpr std::uint64_t kMaxStartupFileBytes = 1 << 20;
// A damaged start-up file is kept beside it under its name and this suffix, since the file
// written at the next exit holds the defaults where the damaged one could not be read.
inline constexpr const char* kStartupFileAsideSuffix = ".damaged";
// A start-up file that could not be read at start (another program held it, or it was no
// regular file) is kept beside it under its name and this suffix before the exit writes over it.
inline constexpr const char* kStartupFileUnreadSuffix = ".unread";

// True when the name can be part of a file name in the data folder ("Settings_" + name +
// ".txt"): not empty, not "." or "..", and free of '/', '\\' and control characters (NUL
// included), so the file it names never lies outside its folder.
bool IsSafeUserFileName(std::string_view name);

// True when the name can be stored: at most kMaxStartupUserNameBytes characters, every one of
// them in Windows-1252, and IsSafeUserFileName. The Users page refuses other names.
bool IsValidStartupUserName(std::string_view name);

// The file's bytes for the values, records in the writer's order; nullopt when a value does not
// fit its field (a user name that IsValidStartupUserName refuses, a language path longer than
// 499 bytes, a device name longer than 127, or a text Windows-1252 cannot hold); problem then
// names the field.
std::optional<std::string> EncodeStartupFile(const StartupValues& values, std::string& problem);

// Reads the records of the bytes into values (fields without a record keep their value). Texts
// are cut at their terminator and never run past their field. A user name that
// IsSafeUserFileName refuses, a distance, field of view or lens that is not a finite number
// in [0, 1e6], a field of view other than 0 below kSmallestFieldOfViewMm, and a device row
// outside 0..kDeviceRowCount - 1, are not taken (the field keeps its value). Reading stops at the
// last whole key area; a value cut short by the end of the data is not taken. Returns an empty
// text, or what was wrong with the data.
std::string DecodeStartupFile(std::string_view bytes, StartupValues& values);

// Writes dataFolder/"Startup.vistrel" (beside itself, then renamed over), holding its lock
// meanwhile. False, with the old file kept and a log line, when a value does not fit, the file
// is in use by another reader or writer, or it cannot be written.
bool WriteStartupFile(const std::filesystem::path& dataFolder, const StartupValues& values);

// The exit's write of the start-up file. unreadAtStart: the values the tracker started with
// because the file could not be read (ReadStartupRecords returned false), nullopt when it was
// read or created. Then the tracker does not know what the file holds, and what it started with
// are only defaults: when `values` equal them (the person changed nothing), the file is left as
// it is; otherwise what stands at the file's name is first kept under kStartupFileUnreadSuffix
// (a copy of a regular file, anything else moved) and only then written over, all under the
// file's lock. False, with a log line and the file left as it was, when it cannot be kept aside
// or written; true when it was written or rightly left alone.
bool WriteStartupFileAtExit(const std::filesystem::path& dataFolder, const StartupValues& values,
                            const std::optional<StartupValues>& unreadAtStart);

// Reads dataFolder/"Startup.vistrel" into values after resetting them to their defaults; a
// missing file is created empty. False (values untouched, a log line saying why) when the file
// cannot be opened, is no regular file (a folder, a FIFO, a device, a dangling link), is larger
// than kMaxStartupFileBytes (it is then moved aside, to the name with kStartupFileAsideSuffix),
// or is in use by another reader or writer. Problems with the contents are logged, and a copy of
// such a file is kept under the name with kStartupFileAsideSuffix.
bool ReadStartupRecords(const std::filesystem::path& dataFolder, StartupValues& values);

}  // namespace vistrel
