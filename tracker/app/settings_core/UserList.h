// The tracker's users: "UserList.txt" in the data folder (one user name a line, each ended by a
// line feed, no header) and the rules for user names. A user's name goes into the names of their
// files ("Settings_" + name + ".txt", "Calibration_" + name + ".cal"), so only blanks,
// underscores, ASCII letters and digits are allowed, and the name must fit the start-up file's
// user field. Names compare byte by byte (case-sensitive). User-interface thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace vistrel {

inline constexpr const char* kUserListFileName = "UserList.txt";
// Largest user list read; a larger file, a folder, a FIFO or a device counts as unreadable.
inline constexpr std::uint64_t kMaxUserListBytes = 1 << 20;

// The characters a user name may hold: blank, underscore, letters and digits.
inline constexpr std::string_view kAllowedUserNameCharacters =
    " _abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ01234567890";

using UserNames = std::set<std::string>;

// Trims white space from both ends of the name in place. True when it is then non-empty, holds
// only kAllowedUserNameCharacters and fits the start-up file (IsValidStartupUserName), so that
// it can become the current user.
bool IsValidUserName(std::string& name);

// True when the text, as it is being typed, can still become a valid name: only allowed
// characters, and not longer than the start-up file holds. The empty text passes.
bool IsAcceptableUserNameInput(std::string_view text);

// The names of dataFolder/"UserList.txt" that IsValidUserName accepts (trimmed; other lines are
// ignored, lines of any length), plus the current user name when it is valid. A missing or
// unreadable file yields only the current user.
UserNames LoadUserList(const std::filesystem::path& dataFolder, const std::string& currentUserName);

// Writes the names in set order, each followed by "\n", to dataFolder/"UserList.txt" (beside
// itself, then renamed over). False, with the old file kept, when it cannot be written.
bool SaveUserList(const std::filesystem::path& dataFolder, const UserNames& users);

// The base name of a copy: the name without its trailing digits, but never without its first
// character ("Anna12" gives "Anna", "7" stays "7", "12" gives "1").
std::string CopyBaseName(std::string_view name);

// The first of base, base + "2", base + "3", ... that `users` does not hold.
std::string UniqueUserName(const std::string& base, const UserNames& users);

}  // namespace vistrel
