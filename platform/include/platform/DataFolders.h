// Where the suite keeps its data, settings and per-user run-time files. The programs' own
// subfolders ("Morvane/Vistrel", "Morvane/Ravix") go below these roots.
//
// - commonDataRoot(): data shared by every user: /var/lib.
// - localDataRoot(): the user's own data: $XDG_DATA_HOME, else ~/.local/share.
// - configRoot(): the user's settings (the registry store): $XDG_CONFIG_HOME, else ~/.config.
// - runtimeRoot(): per-user run-time files (locks, local sockets, Ravix's log), in a folder of the
//   user's that nobody else may enter (runtimeFolder()).
// When MORVANE_DATA_DIR is set (tests, the demo), it replaces the common and local roots, and the
// configuration root becomes $MORVANE_DATA_DIR/config. Relative XDG values are ignored, as the XDG
// rules say. The environment is read at each call; only the run-time folder is made on disk, and
// its answer is kept (runtimeRoot()). Thread-safe as long as nobody changes the environment
// meanwhile.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// Environment variable that replaces the data roots.
inline constexpr const char* kDataDirVariable = "MORVANE_DATA_DIR";

std::filesystem::path commonDataRoot();
std::filesystem::path localDataRoot();
std::filesystem::path configRoot();

// The subfolder of localDataRoot() that serves as the run-time folder when no other does.
inline constexpr const char* kRuntimeFallbackSubfolder = "Morvane/run";

// The run-time folder, and why the first choice was not used.
struct RuntimeFolder {
  std::filesystem::path path;  // Empty when no folder of the user's alone can be had.
  std::string refused;         // Why the first choice does not serve; empty when it does.
};

// The run-time folder, looked for now: a folder of the effective user that nobody else may enter,
// so that no other local user can put a lock file, a socket or a log in the place of the suite's
// own, nor read them. The first choice is $MORVANE_DATA_DIR/run when that variable is set (made
// with mode 0700 when missing, and closed to others when it is the user's), else
// $XDG_RUNTIME_DIR as it is (the system's folder may be a link; it is never changed). When the
// first choice is not such a folder (another user's, open to others, not a folder), or when there
// is none, the suite's own localDataRoot()/kRuntimeFallbackSubfolder serves, made and closed to
// others in the same way; `refused` then says why the first choice was not used, for the
// program's log. With no folder at all, `path` is empty and `refused` names each folder refused,
// what stands there and whose it is, and what the person can do; nothing is made elsewhere.
// Each call looks on disk (mkdir, lstat, chmod) and keeps the answer for runtimeRoot(): call it
// at start, and again when a use of runtimeRoot()'s folder fails (it may have been removed).
RuntimeFolder runtimeFolder();
// The run-time folder's path: runtimeFolder()'s last answer while the environment it depends on
// (MORVANE_DATA_DIR, XDG_RUNTIME_DIR, XDG_DATA_HOME, HOME) is unchanged, so a call costs no
// system call; the first call, or one after the environment changed, looks as runtimeFolder()
// does. Empty when no folder can be used: the caller makes nothing then (never in the current
// folder). Thread-safe.
std::filesystem::path runtimeRoot();

// The folder of the running program's executable (/proc/self/exe); relative folders the programs
// name ("lang", "./images/") are resolved against it, never the working directory. Empty when
// the executable cannot be found.
std::filesystem::path programDir();

}  // namespace platform
