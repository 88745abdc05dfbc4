// The suite's small settings store: an INI file read afresh on every call and replaced whole,
// under a lock, on every change.
#include "platform/RegistryStore.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/DataFolders.h"
#include "platform/FileContents.h"
#include "platform/FileLock.h"
#include "platform/IpcTypes.h"

namespace platform {
namespace {

using Lines = std::vector<std::string>;

// Only A to Z are folded, so bytes outside ASCII must match exactly.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Section and key names match without regard to ASCII case: "Window" finds "[WINDOW]".
bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

// Trims spaces and tabs only. An all-blank line gives an empty view.
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The section a header line "[name]" opens, or nullopt for any other line. Carriage returns
// at the end count as nothing: a line ending "]\r\r" is written back ending "]\r" plus the
// file's line end, and must open its section before that write as after it.
std::optional<std::string_view> sectionOf(std::string_view line) {
  std::string_view text = line;
  while (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  text = trimmed(text);
  // "  [ Display ]  " gives "Display". "[]" is a header with an empty name, which write never
  // creates.
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') return std::nullopt;
  return trimmed(text.substr(1, text.size() - 2));
}

// A comment starts with ';' or '#' after any leading blanks.
bool isComment(std::string_view line) {
  const std::string_view text = trimmed(line);
  return !text.empty() && (text.front() == ';' || text.front() == '#');
}

// The key of a "key=value" line, or nullopt.
std::optional<std::string_view> keyOf(std::string_view line) {
  // Headers and comments never give a key, even with an '=' in them. The key is the trimmed text
  // before the first '='. The value is everything after it, untrimmed: "a = b=c" has key "a" and
  // value " b=c".
  if (isComment(line) || sectionOf(line)) return std::nullopt;
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return trimmed(line.substr(0, equals));
}

// Backslash, LF and CR are encoded so that a value always fits on its one line: a value holding a
// newline is stored as backslash-n.
std::string escaped(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Reverses escaped. An unknown pair such as backslash-t and a lone trailing backslash are kept as
// they stand, so text written by hand survives.
std::string unescaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out.push_back(text[i]);
      continue;
    }
    const char next = text[++i];
    if (next == 'n') {
      out.push_back('\n');
    } else if (next == 'r') {
      out.push_back('\r');
    } else if (next == '\\') {
      out.push_back('\\');
    } else {
      out.push_back('\\');
      out.push_back(next);
    }
  }
  return out;
}

// The file's lines; nullopt when it cannot be read, with the reason in error.
std::optional<Lines> readLines(const std::filesystem::path& file, FileReadError& error) {
  // Reading is capped at kMaxFileBytes. A missing file comes back as failure with error Missing,
  // which changeFile treats as empty.
  const FileBytes read = readRegularFile(file, RegistryStore::kMaxFileBytes);
  error = read.error;
  if (!read) return std::nullopt;
  Lines lines;
  std::string_view text = read.bytes;
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // One CR is stripped per line, so CRLF files read like LF ones. replaceFile writes LF only.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    // A final newline adds no empty last line: "a\nb\n" gives two lines.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The half-open range of lines [first, end) of `section`'s body, or nullopt.
std::optional<std::pair<std::size_t, std::size_t>> findSection(const Lines& lines,
                                                               std::string_view section) {
  // The first header with a matching name wins, so a repeated section's later copy is never
  // searched. The body runs until the next header or the end of the file.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto name = sectionOf(lines[i]);
    if (!name || !equalNoCase(*name, section)) continue;
    std::size_t end = i + 1;
    while (end < lines.size() && !sectionOf(lines[end])) ++end;
    return std::pair{i + 1, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> findKey(const Lines& lines, std::pair<std::size_t, std::size_t> body,
                                   std::string_view key) {
  // The first matching key in the body wins, so write and remove act on that line only.
  for (std::size_t i = body.first; i < body.second; ++i) {
    const auto name = keyOf(lines[i]);
    if (name && equalNoCase(*name, key)) return i;
  }
  return std::nullopt;
}

bool hasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

// A ']' in the name, or a line break, would write a header that reads back differently.
bool isUsableSection(std::string_view section) {
  return !trimmed(section).empty() && !hasLineBreak(section) &&
         section.find(']') == std::string_view::npos;
}

// A key starting with '[', ';' or '#' would read back as a header or comment, and an '=' would
// split it in the wrong place.
bool isUsableKey(std::string_view key) {
  const std::string_view text = trimmed(key);
  return !text.empty() && !hasLineBreak(key) && key.find('=') == std::string_view::npos &&
         text.front() != '[' && text.front() != ';' && text.front() != '#';
}

// Replaces the file by `lines` through a temporary file and a rename.
bool replaceFile(const std::filesystem::path& file, const Lines& lines) {
  std::string content;
  for (const auto& line : lines) content += line + '\n';
  return replaceFileContents(file, file.string() + ".tmp", content, 0600);
}

// Runs `change` on the file's lines under the lock and writes them back when it returns true.
template <class Change>
bool changeFile(const std::filesystem::path& file, Change change) {
  std::error_code error;
  // A folder that cannot be created fails the change before any lock is taken.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
  if (error) return false;
  // Held for the whole read-change-write.
  const FileLock lock = FileLock::acquire(FileLock::besideFile(file), kWaitForever, 0600);
  if (!lock.isHeld()) return false;
  FileReadError readError = FileReadError::None;
  std::optional<Lines> lines = readLines(file, readError);
  // A file there that cannot be read is never replaced: its other values would be lost.
  if (!lines && readError != FileReadError::Missing) return false;
  // A missing file starts as no lines and is created by the first change that returns true.
  if (!lines) lines.emplace();
  // A change returning false means nothing to change; that counts as success without a write.
  if (!change(*lines)) return true;
  return replaceFile(file, *lines);
}

}  // namespace

std::filesystem::path RegistryStore::defaultPath() {
  return configRoot() / "Morvane" / "registry.ini";
}

RegistryStore::RegistryStore() : filePath_(defaultPath()) {}

RegistryStore::RegistryStore(std::filesystem::path filePath) : filePath_(std::move(filePath)) {}

std::optional<std::string> RegistryStore::read(std::string_view section,
                                               std::string_view key) const {
  FileReadError readError = FileReadError::None;
  const auto lines = readLines(filePath_, readError);
  if (!lines) return std::nullopt;
  const auto body = findSection(*lines, section);
  if (!body) return std::nullopt;
  const auto index = findKey(*lines, *body, key);
  if (!index) return std::nullopt;
  const std::string& line = (*lines)[*index];
  // Everything after the first '=' is unescaped and returned untrimmed.
  return unescaped(std::string_view(line).substr(line.find('=') + 1));
}

std::optional<std::int64_t> RegistryStore::readInteger(std::string_view section,
                                                       std::string_view key) const {
  const auto text = read(section, key);
  if (!text) return std::nullopt;
  const std::string_view number = trimmed(*text);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // from_chars refuses a leading '+', trailing text and overflow. " 42 " passes after trimming,
  // "42px" does not.
  if (error != std::errc() || end != number.data() + number.size() || number.empty()) {
    return std::nullopt;
  }
  return value;
}

std::optional<double> RegistryStore::readNumber(std::string_view section,
                                                std::string_view key) const {
  const auto text = read(section, key);
  if (!text) return std::nullopt;
  const std::string_view number = trimmed(*text);
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size() || number.empty() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

bool RegistryStore::write(std::string_view section, std::string_view key, std::string_view value) {
  if (!isUsableSection(section) || !isUsableKey(key)) return false;
  // The line is built before the lock is taken. The key is trimmed, but the value is kept exact
  // apart from escaping.
  const std::string newLine = std::string(trimmed(key)) + "=" + escaped(value);
  return changeFile(filePath_, [&](Lines& lines) {
    const auto body = findSection(lines, section);
    if (!body) {
      // A new section at the end is set off by one blank line unless the file already ends blank.
      if (!lines.empty() && !trimmed(lines.back()).empty()) lines.emplace_back();
      lines.push_back("[" + std::string(trimmed(section)) + "]");
      lines.push_back(newLine);
      return true;
    }
    if (const auto index = findKey(lines, *body, key)) {
      // An identical line skips the rewrite.
      if (lines[*index] == newLine) return false;
      lines[*index] = newLine;
      return true;
    }
    // After the section's last entry, before the blank lines that separate it from the next.
    std::size_t at = body->second;
    while (at > body->first && trimmed(lines[at - 1]).empty()) --at;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), newLine);
    return true;
  });
}

bool RegistryStore::writeInteger(std::string_view section, std::string_view key,
                                 std::int64_t value) {
  char buffer[32];
  // 32 bytes hold any int64, which needs at most 20 characters.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return write(section, key, std::string_view(buffer, result.ptr - buffer));
}

bool RegistryStore::writeNumber(std::string_view section, std::string_view key, double value) {
  if (!std::isfinite(value)) return false;
  char buffer[64];
  // to_chars with no format writes the shortest text that reads back as the same double.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return write(section, key, std::string_view(buffer, result.ptr - buffer));
}

bool RegistryStore::remove(std::string_view section, std::string_view key) {
  std::error_code error;
  // With no file there is nothing to remove, which counts as success unless the existence check
  // itself failed. Only the first matching line is erased, and its header stays even when the
  // section becomes empty.
  if (!std::filesystem::exists(filePath_, error)) return !error;
  return changeFile(filePath_, [&](Lines& lines) {
    const auto body = findSection(lines, section);
    if (!body) return false;
    const auto index = findKey(lines, *body, key);
    if (!index) return false;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*index));
    return true;
  });
}

}  // namespace platform
