// Names of the POSIX shared-memory objects behind the named sections and kernel objects. Every
// name carries the run's prefix, the object's kind and the user, so separate runs (tests side by
// side, a test beside a running tracker) never share an object, a mutex never collides with an
// event of the same name, and two users of one computer each have their own objects, as each
// desktop session has its own named objects on other systems.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The kind of a named object; each kind has its own tag in the shared-memory name.
enum class IpcKind { Section, Mutex, Semaphore, Event };

// Environment variable whose value prefixes every name (empty or unset: no prefix).
inline constexpr const char* kIpcPrefixVariable = "MORVANE_IPC_PREFIX";

// Longest shared-memory object name (without its leading '/') that the system accepts.
inline constexpr std::size_t kMaxIpcNameBytes = 255;

// The full shared-memory name ("/" + prefix + kind tag + user id + "~" + name) of the object
// `name` of `kind` for the user this process runs as (its effective user id). The prefix is read
// from MORVANE_IPC_PREFIX at each call. Bytes that may not appear in a shared-memory name (and
// the escape byte itself) are written as "%XX", so distinct (prefix, kind, user, name) always
// give distinct names. The name alone keeps nobody out (anyone may create any name in the
// system's shared-memory folder); SharedSection refuses an object that is not the user's own.
// Returns std::nullopt when `name` is empty or the result is longer than kMaxIpcNameBytes.
// Thread-safe as long as nobody changes the environment at the same time.
std::optional<std::string> ipcName(IpcKind kind, std::string_view name);

// The name of the per-run file `name` (a lock file, a local socket) in a folder of the user's:
// `name` itself when MORVANE_IPC_PREFIX is empty or unset, else the prefix, "~" and `name`, both
// written as in ipcName (never a '/', so the result is one file name, and distinct prefixes
// give distinct names). std::nullopt when `name` is empty, "." or "..", or the result is longer
// than kMaxIpcNameBytes. Thread-safe as ipcName.
std::optional<std::string> prefixedFileName(std::string_view name);

}  // namespace platform
