// Where the suite keeps its data, settings and per-user run-time files. The programs' own
// subfolders ("Morvane/Vistrel", "Morvane/Ravix") go below these roots.
//
// - commonDataRoot(): data shared by every user: /var/lib.
// - localDataRoot(): the user's own data: $XDG_DATA_HOME, else ~/.local/share.
// - configRoot(): the user's settings (the registry store): $XDG_CONFIG_HOME, else ~/.config.
// - runtimeRoot(): per-user run-time files (locks, local sockets): $XDG_RUNTIME_DIR, else
//   localDataRoot().
// When MORVANE_DATA_DIR is set (tests, the demo), it replaces the common and local roots, and the
// configuration and run-time roots become $MORVANE_DATA_DIR/config and $MORVANE_DATA_DIR/run.
// Relative XDG values are ignored, as the XDG rules say. The environment is read at each call;
// nothing is created on disk. Thread-safe as long as nobody changes the environment meanwhile.
#pragma once

#include <filesystem>

namespace platform {

// Environment variable that replaces the data roots.
inline constexpr const char* kDataDirVariable = "MORVANE_DATA_DIR";

std::filesystem::path commonDataRoot();
std::filesystem::path localDataRoot();
std::filesystem::path configRoot();
std::filesystem::path runtimeRoot();

// The folder of the running program's executable (/proc/self/exe); relative folders the programs
// name ("lang", "./images/") are resolved against it, never the working directory. Empty when
// the executable cannot be found.
std::filesystem::path programDir();

}  // namespace platform
