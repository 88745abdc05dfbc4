// Reading and writing "UserList.txt" and the user-name rules.
#include "UserList.h"

#include <optional>

#include "StartupFile.h"
#include "platform/FileContents.h"

namespace vistrel {
namespace {

// These are the C-locale white-space characters; trimming with them also drops the carriage return
// that ends each line of a file written with CRLF line ends.
constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

bool HasOnlyAllowedCharacters(std::string_view text) {
  return text.find_first_not_of(kAllowedUserNameCharacters) == std::string_view::npos;
}

}  // namespace

bool IsValidUserName(std::string& name) {
  const std::size_t first = name.find_first_not_of(kWhiteSpace);
  // An all-blank name is cleared, so callers see the empty string along with false.
  if (first == std::string::npos) {
    name.clear();
    return false;
  }
  const std::size_t last = name.find_last_not_of(kWhiteSpace);
  name = name.substr(first, last - first + 1);
  return HasOnlyAllowedCharacters(name) && IsValidStartupUserName(name);
}

// No trimming here, so leading and trailing blanks are accepted while typing; IsValidUserName
// trims them later.
bool IsAcceptableUserNameInput(std::string_view text) {
  return HasOnlyAllowedCharacters(text) && text.size() <= kMaxStartupUserNameBytes;
}

UserNames LoadUserList(const std::filesystem::path& dataFolder,
                       const std::string& currentUserName) {
  UserNames users;
  const platform::FileBytes read =
      platform::readRegularFile(dataFolder / kUserListFileName, kMaxUserListBytes);
  if (read) {
    std::string_view rest = read.bytes;
    // Splits on line feeds; a last line without one is still read, and an empty file adds nothing.
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      std::string name(rest.substr(0, end));
      // Invalid lines are dropped and duplicates collapse in the set.
      if (IsValidUserName(name)) users.insert(name);
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }
  // Copied because IsValidUserName trims its argument in place.
  std::string current = currentUserName;
  if (IsValidUserName(current)) users.insert(current);
  return users;
}

bool SaveUserList(const std::filesystem::path& dataFolder, const UserNames& users) {
  std::string bytes;
  for (const std::string& name : users) bytes += name + "\n";
  const std::filesystem::path file = dataFolder / kUserListFileName;
  return platform::replaceFileContents(
      file, dataFolder / (std::string(kUserListFileName) + ".temp"), bytes);
}

std::string CopyBaseName(std::string_view name) {
  std::size_t length = name.size();
  while (length > 1 && name[length - 1] >= '0' && name[length - 1] <= '9') --length;
  return std::string(name.substr(0, length));
}

std::string UniqueUserName(const std::string& base, const UserNames& users) {
  std::string candidate = base;
  // Tries base itself first, then numbers from 2; with Anna and Anna2 taken, Anna3 is returned.
  for (int number = 2; users.count(candidate) != 0; ++number) {
    candidate = base + std::to_string(number);
  }
  return candidate;
}

}  // namespace vistrel
