// Names and folder of the shared-memory objects behind the named sections and kernel objects.
// Every name carries the run's prefix, the object's kind and the user, so separate runs (tests
// side by side, a test beside a running tracker) never share an object, a mutex never collides
// with an event of the same name, and two users of one computer each have their own objects, as
// each desktop session has its own named objects on other systems.
//
// The objects live in a folder that only the user can write to (ipcObjectFolder()), so no other
// user can put an object under one of this user's names first; /dev/shm, where anyone may
// create any name, serves only when the user has no such folder.
#pragma once

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The kind of a named object; each kind has its own tag in the shared-memory name.
enum class IpcKind { Section, Mutex, Semaphore, Event };

// Environment variable whose value prefixes every name (empty or unset: no prefix).
inline constexpr const char* kIpcPrefixVariable = "MORVANE_IPC_PREFIX";

// The subfolder of the user's run-time folder that holds the objects.
inline constexpr const char* kIpcObjectSubfolder = "morvane-objects";

// The system's shared-memory folder, where the objects live when the user has no private one.
inline constexpr const char* kSharedMemoryFolder = "/dev/shm";

// Longest shared-memory object name (without its leading '/') that the system accepts.
inline constexpr std::size_t kMaxIpcNameBytes = 255;

// The full shared-memory name ("/" + prefix + kind tag + user id + "~" + name) of the object
// `name` of `kind` for the user this process runs as (its effective user id). The prefix is read
// from MORVANE_IPC_PREFIX at each call. Bytes that may not appear in a shared-memory name (and
// the escape byte itself) are written as "%XX", so distinct (prefix, kind, user, name) always
// give distinct names. The object itself is the file ipcObjectFolder() + this name.
// Returns std::nullopt when `name` is empty or the result is longer than kMaxIpcNameBytes.
// Thread-safe as long as nobody changes the environment at the same time.
std::optional<std::string> ipcName(IpcKind kind, std::string_view name);

// The folder of this user's objects, resolved at each call in the same way by every process of
// the user, whatever its environment, as long as the system gives the user a run-time folder:
// 1. kIpcObjectSubfolder in $XDG_RUNTIME_DIR, when that variable holds an absolute path to a
//    folder of the effective user that no one else may enter;
// 2. else kIpcObjectSubfolder in /run/user/<effective user id>, on the same condition (the
//    folder the system's session manager gives each user; a process started outside the
//    session, without the variable, finds the session's objects there);
// 3. else kSharedMemoryFolder. There anyone may create any name first, and SharedSection
//    refuses an object that is not the user's own and says whose it is.
// The subfolder is made (mode 0700) when missing; it counts only when it is a real folder (not a
// link) of the effective user with no access for others. Thread-safe as ipcName.
std::filesystem::path ipcObjectFolder();

// The name of the per-run file `name` (a lock file, a local socket) in a folder of the user's:
// `name` itself when MORVANE_IPC_PREFIX is empty or unset, else the prefix, "~" and `name`, both
// written as in ipcName (never a '/', so the result is one file name, and distinct prefixes
// give distinct names). std::nullopt when `name` is empty, "." or "..", or the result is longer
// than kMaxIpcNameBytes. Thread-safe as ipcName.
std::optional<std::string> prefixedFileName(std::string_view name);

// True when the run's prefix leaves room for each of `names` as the name of an object of every
// kind (ipcName) and as a per-run file name (prefixedFileName). A program checks its names with it
// as it starts, so that a prefix too long is told rather than making every object fail later.
// Thread-safe as ipcName.
bool ipcPrefixLeavesRoomFor(std::initializer_list<std::string_view> names);

}  // namespace platform
