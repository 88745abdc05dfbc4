// The text form of a settings container.
#include "SettingsFile.h"

#include <sstream>

#include "AtomicFile.h"
#include "sondrel2/SondrelTypes.h"

namespace sondrel2 {
namespace {

// Strips blanks, tabs and carriage returns from both ends; an all-blank text returns an empty
// string before last would be searched.
std::string trim(const std::string& text) {
  std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Turns each backslash, newline and carriage return into a two-character sequence so a text stays
// on one line; the backslash itself is doubled, or unescape could not tell a written backslash-n
// from an escaped newline.
std::string escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out;
}

// The inverse of escape; false for a backslash at the end or one followed by anything but a
// backslash, n or r, which parseSettingsText reports as a bad escape.
bool unescape(const std::string& text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

bool isValidSettingName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    // Refuses the characters that separate or mark parts of a "type name = value" line, plus
    // control characters such as a newline that would break the line.
    if (c == ' ' || c == '\t' || c == '=' || c == '#' || static_cast<unsigned char>(c) < 32) {
      return false;
    }
  }
  return true;
}

namespace {

SettingsFileResult damaged(int lineNumber, const std::string& why) {
  return {Sondrel_ERROR_INVALID_FILE, "line " + std::to_string(lineNumber) + ": " + why};
}

}  // namespace

SettingsFileResult parseSettingsText(const std::string& text, SettingsContainer::Values& values) {
  // Results collect in parsed and reach values only after the whole text has passed, so a damaged
  // line anywhere leaves the caller's map unchanged.
  SettingsContainer::Values parsed;
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  while (std::getline(lines, line)) {
    ++lineNumber;
    // getline has removed the '\n'; a file with CR-LF line ends would otherwise leave a '\r' at
    // the end of a string value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string content = trim(line);
    // Only a line whose first non-blank character is '#' is a comment; a '#' after the '=' belongs
    // to the value.
    if (content.empty() || content[0] == '#') continue;
    // The first '=' of the untrimmed line splits head from value, so a value may itself contain
    // '='.
    std::size_t equals = line.find('=');
    if (equals == std::string::npos) return damaged(lineNumber, "no '='");
    std::istringstream head(line.substr(0, equals));
    std::string typeName, name, extra;
    // Stream extraction splits the head on whitespace; a third word lands in extra and marks the
    // line damaged, e.g. "int32 a b = 1".
    head >> typeName >> name >> extra;
    auto type = valueTypeFromName(typeName);
    if (!type) return damaged(lineNumber, "unknown type '" + typeName + "'");
    if (!isValidSettingName(name) || !extra.empty()) return damaged(lineNumber, "bad setting name");
    // One blank after '=' belongs to the format; a text keeps every other character.
    std::string rawValue = line.substr(equals + 1);
    // Only one blank is removed because formatSettingsText writes " = ": a string "  x" is written
    // as " =   x" and reads back with both its blanks.
    if (!rawValue.empty() && rawValue[0] == ' ') rawValue.erase(0, 1);
    std::string valueText;
    if (*type == Sondrel_TYPE_STRING) {
      if (!unescape(rawValue, valueText)) return damaged(lineNumber, "bad escape");
    } else {
      // Other types are trimmed fully, so "int32 n =   5  " parses as 5.
      valueText = trim(rawValue);
    }
    auto value = SettingValue::parse(*type, valueText);
    if (!value) return damaged(lineNumber, "'" + valueText + "' is no " + typeName);
    // A later line of the same name replaces an earlier one.
    parsed[name] = std::move(*value);
  }
  for (auto& [name, value] : parsed) values[name] = std::move(value);
  return {};
}

SettingsFileResult readSettingsFile(const std::filesystem::path& path,
                                    SettingsContainer::Values& values) {
  auto text = readWholeFile(path);
  if (!text) return {Sondrel_ERROR_INVALID_PATH, "cannot read " + path.string()};
  return parseSettingsText(*text, values);
}

std::string formatSettingsText(const SettingsContainer::Values& values) {
  std::string text = "# Sondrel2 settings\n";
  for (const auto& [name, value] : values) {
    // Declared settings without a value have no text to write and are left out, so they do not
    // come back on reading.
    if (!value.hasValue()) continue;
    text += valueTypeName(value.type());
    text += ' ';
    text += name;
    text += " = ";
    // Only strings are escaped; the other types' formatted text holds no line breaks or
    // backslashes to protect.
    text += value.type() == Sondrel_TYPE_STRING ? escape(value.format()) : value.format();
    text += '\n';
  }
  return text;
}

SettingsFileResult writeSettingsFile(const std::filesystem::path& path,
                                     const SettingsContainer::Values& values) {
  if (!replaceFile(path, formatSettingsText(values))) {
    return {Sondrel_ERROR_INVALID_PATH, "cannot write " + path.string()};
  }
  return {};
}

}  // namespace sondrel2
