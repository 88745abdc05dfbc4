// Finding and loading the device library Sondrel2 for the front end: the file named by the
// registry store's "Path" value (the device's install path), else libSondrel2.so beside the
// program. The library is always loaded by its full path; the working directory is never
// touched, so other threads are not disturbed. Any thread.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "Sondrel2Entries.h"
#include "platform/Library.h"
#include "platform/RegistryStore.h"

namespace ravix {

// Where the device's install path is kept in the registry store.
inline constexpr const char* kSondrel2RegistrySection =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Morvane\\Devices\\Sondrel2API_32";
inline constexpr const char* kSondrel2RegistryKey = "Path";

// The library file to load: the registry store's path when that file exists, else the file
// beside the program (returned even when it does not exist, so a caller can name it).
std::filesystem::path findSondrel2Library(const platform::RegistryStore& registry);

enum class Sondrel2LoadStatus {
  Loaded,
  FileMissing,   // no file at the path
  LoadFailed,    // the loader refused the file
  EntryMissing,  // a required entry point is missing (missingEntry names it)
};

struct Sondrel2Load {
  Sondrel2LoadStatus status = Sondrel2LoadStatus::FileMissing;
  // Shared so that a thread still inside the library (an abandoned device start) keeps it loaded.
  std::shared_ptr<const platform::Library> library;
  Sondrel2Entries entries;  // all null unless Loaded
  std::string missingEntry;
  std::string errorText;  // the loader's reason when LoadFailed
};

// Loads the library at `file` and resolves every entry of RAVIX_SONDREL2_ENTRIES. Only a Loaded
// result carries a library and entries; any other result has unloaded it again.
Sondrel2Load loadSondrel2Library(const std::filesystem::path& file);

}  // namespace ravix
