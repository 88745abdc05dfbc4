// Finding and loading the device library by full path, and resolving its entry table.
#include "Sondrel2Library.h"

#include <system_error>

#include "platform/DataFolders.h"

namespace ravix {

std::filesystem::path findSondrel2Library(const platform::RegistryStore& registry) {
  // A configured path counts only when it is absolute and names an existing regular file. A
  // relative or stale entry falls through to the file beside the program.
  if (auto configured = registry.read(kSondrel2RegistrySection, kSondrel2RegistryKey)) {
    std::filesystem::path file(*configured);
    std::error_code error;
    if (file.is_absolute() && std::filesystem::is_regular_file(file, error)) return file;
  }
  return platform::programDir() / platform::Library::fileNameFor("Sondrel2.dll");
}

Sondrel2Load loadSondrel2Library(const std::filesystem::path& file) {
  Sondrel2Load result;
  std::error_code error;
  // Checked again so that a path from any caller must be absolute and existing. A relative path
  // reports FileMissing instead of reaching the loader.
  if (!file.is_absolute() || !std::filesystem::is_regular_file(file, error)) {
    result.status = Sondrel2LoadStatus::FileMissing;
    return result;
  }
  auto library = std::make_shared<platform::Library>(platform::Library::load(file.string()));
  if (!library->isLoaded()) {
    result.status = Sondrel2LoadStatus::LoadFailed;
    result.errorText = library->errorText();
    return result;
  }
  Sondrel2Entries entries;
// Every entry is looked up, even after a required one is missing. Only the first missing required
// name is kept, and a missing optional entry stays null without failing the load.
#define RAVIX_SONDREL2_RESOLVE(name, required)                              \
  entries.name = library->function<std::remove_pointer_t<name##_t>>(#name); \
  if (required && entries.name == nullptr && result.missingEntry.empty()) { \
    result.missingEntry = #name;                                            \
  }
  RAVIX_SONDREL2_ENTRIES(RAVIX_SONDREL2_RESOLVE)
#undef RAVIX_SONDREL2_RESOLVE
  if (!result.missingEntry.empty()) {
    result.status = Sondrel2LoadStatus::EntryMissing;
    return result;
  }
  // Entries and library go into the result only here, so every other status returns with all-null
  // entries. The local shared pointer then releases the library when it returns.
  result.status = Sondrel2LoadStatus::Loaded;
  result.library = std::move(library);
  result.entries = entries;
  return result;
}

}  // namespace ravix
