// Loading the hook library Hakmar for the hook thread: "Hakmar.dll" by name (libHakmar.so beside
// the program, then the library path), every entry point of HakmarEntries looked up. A library
// that lacks one of them is not used at all. Any thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "HakmarEntries.h"
#include "platform/Library.h"

namespace ravix {

enum class HakmarLoadStatus {
  Loaded,
  LoadFailed,    // no such library, or the loader refused it
  EntryMissing,  // an entry point is missing (missingEntry names it)
};

struct HakmarLoad {
  HakmarLoadStatus status = HakmarLoadStatus::LoadFailed;
  // Loaded only: the library, kept loaded while the holder lives, and its entries.
  std::shared_ptr<const platform::Library> library;
  HakmarEntries entries;  // all null unless Loaded
  std::string missingEntry;
  std::string errorText;  // the loader's reason when LoadFailed
};

// Loads the library under `name` ("Hakmar.dll" normally; a path loads that file only). A
// library without every entry point is unloaded again and "UNABLE TO LOAD Hakmar!" is written to
// standard output; a missing library is not reported here.
HakmarLoad loadHakmarLibrary(std::string_view name = "Hakmar.dll");

}  // namespace ravix
