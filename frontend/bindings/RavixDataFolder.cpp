// The front end's common data folder with its fallback to the user's data folder.
#include "RavixDataFolder.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/DataFolders.h"

namespace ravix {
namespace {

// A folder counts as usable only if it is a directory after creation is tried and this process may
// write to it. A failed create_directories is not checked on its own; the directory check catches
// it.
bool usableFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return std::filesystem::is_directory(folder, error) && ::access(folder.c_str(), W_OK) == 0;
}

// The common root is kept only when its own Ravix folder can be made and written, else the user's
// local root is used. Each call repeats the check and may create the folder.
std::filesystem::path chosenRoot() {
  const std::filesystem::path common = platform::commonDataRoot();
  if (usableFolder(common / "Morvane" / "Ravix")) return common;
  return platform::localDataRoot();
}

}  // namespace

QString ravixCommonDataFolder() {
  return QString::fromStdString((chosenRoot() / "Morvane" / "Ravix").generic_string());
}

QString ravixOrganisationFolder() {
  return QString::fromStdString((chosenRoot() / "Morvane").generic_string());
}

}  // namespace ravix
