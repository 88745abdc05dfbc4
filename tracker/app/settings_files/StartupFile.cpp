// Encoding and decoding the records of the start-up file, and reading and writing it.
#include "StartupFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <system_error>
#include <vector>

#include "Cp1252.h"
#include "Log.h"
#include "ScrambleStartupKey.h"
#include "platform/FileContents.h"
#include "platform/FileLock.h"

namespace vistrel {
namespace {

enum class Kind { kUserName, kText, kInt32, kDouble, kByte };

struct Record {
  const char* key;
  Kind kind;
  std::size_t valueBytes;  // the user name: what the reader takes
  // A double other than 0 (no geometry chosen) is taken only from this value on.
  double smallestNonZero = 0.0;
};

// The records in the writer's order.
constexpr std::array<Record, 12> kRecords = {{
    {"g_CurrentUserName", Kind::kUserName, 40},
    {"SelectedLanguagePath", Kind::kText, 500},
    {"DefaultLanguagePath", Kind::kText, 500},
    {"VideoCap.Settings.CurrentDevID", Kind::kInt32, 4},
    {"VideoCap.Settings.Distance", Kind::kDouble, 8},
    {"VideoCap.Settings.FOVXMM", Kind::kDouble, 8, kSmallestFieldOfViewMm},
    {"VideoCap.Settings.FOVYMM", Kind::kDouble, 8, kSmallestFieldOfViewMm},
    {"VideoCap.Settings.Lens", Kind::kDouble, 8},
    {"VideoCap.Settings.ManualOverride", Kind::kByte, 1},
    {"VideoCap.Settings.CurrentDevName", Kind::kText, 128},
    {"StartupOptions.StartupClickConfirm", Kind::kByte, 1},
    {"StartupOptions.StartupEyeControl", Kind::kByte, 1},
}};

// Where each record's value lives in the values.
struct Fields {
  std::string* text = nullptr;
  std::int32_t* int32 = nullptr;
  double* real = nullptr;
  std::uint8_t* byte = nullptr;
};

Fields FieldsOf(StartupValues& values, std::size_t record) {
  VideoCapSettings& video = values.videoCap;
  switch (record) {
    case 0:
      return {&values.currentUserName};
    case 1:
      return {&values.selectedLanguagePath};
    case 2:
      return {&values.defaultLanguagePath};
    case 3:
      return {nullptr, &video.CurrentDevID};
    case 4:
      return {nullptr, nullptr, &video.Distance};
    case 5:
      return {nullptr, nullptr, &video.FOVXMM};
    case 6:
      return {nullptr, nullptr, &video.FOVYMM};
    case 7:
      return {nullptr, nullptr, &video.Lens};
    case 8:
      return {nullptr, nullptr, nullptr, &video.ManualOverride};
    case 9:
      return {&video.CurrentDevName};
    case 10:
      return {nullptr, nullptr, nullptr, &values.startupClickConfirm};
    default:
      return {nullptr, nullptr, nullptr, &values.startupEyeControl};
  }
}

// The value's bytes as the writer writes them; nullopt when it does not fit.
std::optional<std::string> EncodeValue(const Record& record, const Fields& fields) {
  std::string bytes;
  switch (record.kind) {
    case Kind::kUserName:
    case Kind::kText: {
      const std::optional<std::string> text = Utf8ToCp1252(*fields.text);
      const std::size_t maxBytes =
          record.kind == Kind::kUserName ? kMaxStartupUserNameBytes : record.valueBytes - 1;
      if (!text || text->size() > maxBytes || text->find('\0') != std::string::npos) {
        return std::nullopt;
      }
      bytes = *text;
      bytes.resize(record.kind == Kind::kUserName ? text->size() + 1 : record.valueBytes, '\0');
      return bytes;
    }
    case Kind::kInt32:
      bytes.resize(4);
      std::memcpy(bytes.data(), fields.int32, 4);
      return bytes;
    case Kind::kDouble:
      bytes.resize(8);
      std::memcpy(bytes.data(), fields.real, 8);
      return bytes;
    case Kind::kByte:
      return std::string(1, static_cast<char>(*fields.byte));
  }
  return std::nullopt;
}

// Every stored geometry value (cm or mm; 0 where no geometry was chosen) lies far below this;
// the start-up file's doubles outside [0, kLargestGeometryValue], NaN and infinities included,
// are never taken.
constexpr double kLargestGeometryValue = 1e6;

bool IsUsableGeometryValue(double value, double smallestNonZero) {
  return std::isfinite(value) && value >= 0.0 && value <= kLargestGeometryValue &&
         (value == 0.0 || value >= smallestNonZero);
}

// Takes a value read from the file; texts stop at their terminator, or one byte before the end
// of their field when it has none. Returns an empty text, or what was wrong: a text without a
// terminator (taken cut), a user name that cannot name a file, or a geometry value out of its
// range (neither is taken).
std::string DecodeValue(const Record& record, std::string_view bytes, const Fields& fields) {
  switch (record.kind) {
    case Kind::kUserName:
    case Kind::kText: {
      std::size_t length = bytes.find('\0');
      const bool terminated = length != std::string_view::npos;
      if (!terminated) length = bytes.size() - 1;
      std::string text = Cp1252ToUtf8(bytes.substr(0, length));
      if (record.kind == Kind::kUserName && !IsSafeUserFileName(text)) {
        return std::string("the user name of ") + record.key + " cannot name a settings file";
      }
      *fields.text = std::move(text);
      return terminated ? std::string() : std::string("the text of ") + record.key + " has no end";
    }
    case Kind::kInt32: {
      // The one whole number is the device row, an index into the camera layer's table.
      std::int32_t value = 0;
      std::memcpy(&value, bytes.data(), 4);
      if (value < 0 || value >= kDeviceRowCount) {
        return std::string("the value of ") + record.key + " is out of range";
      }
      *fields.int32 = value;
      return {};
    }
    case Kind::kDouble: {
      double value = 0.0;
      std::memcpy(&value, bytes.data(), 8);
      if (!IsUsableGeometryValue(value, record.smallestNonZero)) {
        return std::string("the value of ") + record.key + " is out of range";
      }
      *fields.real = value;
      return {};
    }
    case Kind::kByte:
      *fields.byte = static_cast<std::uint8_t>(bytes[0]);
      return {};
  }
  return {};
}

// The record whose scrambled key is exactly the key area's text up to its terminator.
const Record* MatchRecord(std::string_view keyArea) {
  const std::string_view key = keyArea.substr(0, keyArea.find('\0'));
  if (key.empty()) return nullptr;
  for (const Record& record : kRecords) {
    const std::string_view name = record.key;
    if (name.size() != key.size()) continue;
    std::array<std::uint8_t, kStartupKeyBytes> scrambled{};
    ScrambleStartupKey(name, scrambled);
    if (std::memcmp(scrambled.data(), key.data(), key.size()) == 0) return &record;
  }
  return nullptr;
}

std::filesystem::path StartupPath(const std::filesystem::path& dataFolder) {
  return dataFolder / kStartupFileName;
}

std::filesystem::path AsidePath(const std::filesystem::path& file,
                                const char* suffix = kStartupFileAsideSuffix) {
  std::filesystem::path aside = file;
  aside += suffix;
  return aside;
}

// Keeps the damaged file's bytes beside it (under its lock) for whoever looks after the
// machine; the text to add to the log line.
std::string CopyAside(const std::filesystem::path& file, const std::string& bytes) {
  const std::filesystem::path aside = AsidePath(file);
  std::filesystem::path temp = aside;
  temp += ".temp";
  if (!platform::replaceFileContents(aside, temp, bytes)) {
    return "; no copy of it could be kept as " + aside.string();
  }
  return "; a copy of it is kept as " + aside.string();
}

std::string MoveAside(const std::filesystem::path& file) {
  const std::filesystem::path aside = AsidePath(file);
  std::error_code error;
  std::filesystem::rename(file, aside, error);
  if (error) return "; it could not be moved to " + aside.string();
  return "; it is moved to " + aside.string();
}

}  // namespace

bool IsSafeUserFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '/' || c == '\\' || c == 0x7f) return false;
  }
  return true;
}

bool IsValidStartupUserName(std::string_view name) {
  const std::optional<std::string> bytes = Utf8ToCp1252(name);
  return bytes && bytes->size() <= kMaxStartupUserNameBytes && IsSafeUserFileName(name);
}

std::optional<std::string> EncodeStartupFile(const StartupValues& values, std::string& problem) {
  StartupValues fields = values;
  std::string file;
  file.reserve(kRecords.size() * kStartupRecordBytes);
  for (std::size_t i = 0; i < kRecords.size(); ++i) {
    const Record& record = kRecords[i];
    const std::optional<std::string> value = EncodeValue(record, FieldsOf(fields, i));
    if (!value) {
      problem = std::string(record.key) + " does not fit its field";
      return std::nullopt;
    }
    std::array<std::uint8_t, kStartupValueBytes> buffer{};
    ScrambleStartupKey(record.key, buffer);
    const auto* scrambled = reinterpret_cast<const char*>(buffer.data());
    file.append(scrambled, kStartupKeyBytes);
    file += *value;
    file.append(scrambled, kStartupValueBytes - value->size());
  }
  return file;
}

std::string DecodeStartupFile(std::string_view bytes, StartupValues& values) {
  std::string problem;
  std::size_t pos = 0;
  while (bytes.size() - pos >= kStartupKeyBytes) {
    const Record* record = MatchRecord(bytes.substr(pos, kStartupKeyBytes));
    pos += kStartupKeyBytes;
    if (record != nullptr) {
      if (bytes.size() - pos < record->valueBytes) {
        return std::string("the value of ") + record->key + " is cut short";
      }
      const Fields fields = FieldsOf(values, static_cast<std::size_t>(record - kRecords.data()));
      std::string valueProblem =
          DecodeValue(*record, bytes.substr(pos, record->valueBytes), fields);
      if (!valueProblem.empty()) problem = std::move(valueProblem);
    }
    if (bytes.size() - pos < kStartupValueBytes) return "the last record is cut short";
    pos += kStartupValueBytes;
  }
  if (pos != bytes.size()) return "the last record is cut short";
  return problem;
}

namespace {

// Encodes the values and writes them over the file, whose lock the caller holds.
bool ReplaceLockedStartupFile(const std::filesystem::path& file, const StartupValues& values) {
  std::string problem;
  const std::optional<std::string> bytes = EncodeStartupFile(values, problem);
  if (!bytes) {
    LogMessage("**** Startup File: not written, " + problem);
    return false;
  }
  std::filesystem::path temp = file;
  temp += ".temp";
  if (!platform::replaceFileContents(file, temp, *bytes)) {
    LogMessage("**** Startup File: cannot be written: " + file.string());
    return false;
  }
  return true;
}

// Keeps what stands at the file's name under kStartupFileUnreadSuffix: a copy of a regular file
// (so the file stays in place should the write fail), anything else moved. Nothing there is
// nothing to keep. `note` says where it went (empty for nothing), or what went wrong when it
// could not be kept (false).
bool KeepUnreadFile(const std::filesystem::path& file, std::string& note) {
  const std::filesystem::path aside = AsidePath(file, kStartupFileUnreadSuffix);
  const platform::FileBytes read = platform::readRegularFile(file, kMaxStartupFileBytes);
  if (read.error == platform::FileReadError::Missing) return true;
  if (read) {
    std::filesystem::path temp = aside;
    temp += ".temp";
    const bool kept = platform::replaceFileContents(aside, temp, read.bytes);
    note = (kept ? "a copy of it is kept as " : "no copy of it could be kept as ") + aside.string();
    return kept;
  }
  std::error_code error;
  std::filesystem::rename(file, aside, error);
  note = error ? "it could not be moved to " + aside.string() + ": " + error.message()
               : "it is moved to " + aside.string();
  return !error;
}

}  // namespace

bool WriteStartupFile(const std::filesystem::path& dataFolder, const StartupValues& values) {
  const std::filesystem::path file = StartupPath(dataFolder);
  const platform::FileLock lock =
      platform::FileLock::tryAcquire(platform::FileLock::besideFile(file));
  if (!lock.isHeld()) {
    LogMessage("**** Startup File: cannot be written, it is in use: " + file.string());
    return false;
  }
  return ReplaceLockedStartupFile(file, values);
}

bool WriteStartupFileAtExit(const std::filesystem::path& dataFolder, const StartupValues& values,
                            const std::optional<StartupValues>& unreadAtStart) {
  if (!unreadAtStart) return WriteStartupFile(dataFolder, values);
  const std::filesystem::path file = StartupPath(dataFolder);
  if (values == *unreadAtStart) {
    LogMessage(
        "Startup File: left as it was, it could not be read at start and nothing of it "
        "changed: " +
        file.string());
    return true;
  }
  const platform::FileLock lock =
      platform::FileLock::tryAcquire(platform::FileLock::besideFile(file));
  if (!lock.isHeld()) {
    LogMessage("**** Startup File: cannot be written, it is in use: " + file.string());
    return false;
  }
  std::string note;
  if (!KeepUnreadFile(file, note)) {
    LogMessage("**** Startup File: not written over the file that could not be read at start, " +
               note + ": " + file.string());
    return false;
  }
  if (!note.empty()) {
    LogMessage("Startup File: " + file.string() + " could not be read at start; " + note);
  }
  return ReplaceLockedStartupFile(file, values);
}

bool ReadStartupRecords(const std::filesystem::path& dataFolder, StartupValues& values) {
  const std::filesystem::path file = StartupPath(dataFolder);
  const platform::FileLock lock =
      platform::FileLock::tryAcquire(platform::FileLock::besideFile(file));
  if (!lock.isHeld()) {
    LogMessage("**** Startup File " + file.string() +
               (lock.status() == platform::FileLockStatus::HeldElsewhere
                    ? ": it is in use by another program"
                    : ": its lock file cannot be made or locked"));
    return false;
  }
  // Created only when nothing is there: a FIFO in the file's place must not hold the start up,
  // and a dangling link must not create a file wherever it points.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0 && errno != EEXIST) return false;
  if (fd >= 0) ::close(fd);
  const platform::FileBytes read = platform::readRegularFile(file, kMaxStartupFileBytes);
  if (!read) {
    std::string kept;
    // An oversized file would be replaced by the defaults at the next exit: it goes aside.
    if (read.error == platform::FileReadError::TooLarge) kept = MoveAside(file);
    LogMessage("**** Startup File " + file.string() + ": " +
               platform::describeFileReadError(read.error, kMaxStartupFileBytes) + kept);
    return false;
  }
  values = StartupValues{};
  const std::string problem = DecodeStartupFile(read.bytes, values);
  if (!problem.empty()) {
    // What could not be read is gone from the file written at the next exit: a copy stays.
    LogMessage("**** Startup File " + file.string() + ": " + problem + CopyAside(file, read.bytes));
  }
  return true;
}

}  // namespace vistrel
