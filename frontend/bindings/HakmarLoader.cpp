// Loading the hook library and resolving its entry table.
#include "HakmarLoader.h"

#include <cstdio>

namespace ravix {

HakmarLoad loadHakmarLibrary(std::string_view name) {
  HakmarLoad result;
  // The library is held through a shared pointer so HakmarLoad can keep it loaded; on every
  // failing path it is dropped when the function returns, and the status stays LoadFailed unless
  // set below.
  auto library = std::make_shared<platform::Library>(platform::Library::load(name));
  if (!library->isLoaded()) {
    result.errorText = library->errorText();
    return result;
  }
  HakmarEntries entries;
// Every entry is looked up even after one is missing, but only the first missing name is kept, so
// missingEntry names the earliest gap in list order.
#define RAVIX_HAKMAR_RESOLVE(entry, type)          \
  entries.entry = library->function<type>(#entry); \
  if (entries.entry == nullptr && result.missingEntry.empty()) result.missingEntry = #entry;
  RAVIX_HAKMAR_ENTRIES(RAVIX_HAKMAR_RESOLVE)
#undef RAVIX_HAKMAR_RESOLVE
  if (!result.missingEntry.empty()) {
    std::fputs("UNABLE TO LOAD Hakmar!\n", stdout);
    std::fflush(stdout);
    result.status = HakmarLoadStatus::EntryMissing;
    return result;
  }
  result.status = HakmarLoadStatus::Loaded;
  // Library and entries are filled only here, so a non-Loaded result never carries a library or a
  // bound pointer.
  result.library = std::move(library);
  result.entries = entries;
  return result;
}

}  // namespace ravix
