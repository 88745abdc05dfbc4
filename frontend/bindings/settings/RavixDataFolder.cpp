// The front end's common data folder with its fallback to the user's data folder.
#include "RavixDataFolder.h"

#include <unistd.h>

#include <QDebug>
#include <atomic>
#include <system_error>

#include "platform/DataFolders.h"

namespace ravix {
namespace {

// Set by the first fallback warning through exchange, so even racing threads log it once until
// resetRavixDataFolderPassState.
std::atomic<bool> fallbackSaid{false};

// Empty when the folder exists (or was made) and can be written; else why not.
QString folderProblem(const std::filesystem::path& folder) {
  std::error_code error;
  // The folder is made if missing; neither call throws, and a failure shows up only as the check
  // below finding no folder.
  std::filesystem::create_directories(folder, error);
  if (!std::filesystem::is_directory(folder, error)) {
    return error ? QString::fromStdString(error.message())
                 : QStringLiteral("something that is not a folder is in the way");
  }
  // access checks with the real user and group IDs.
  if (::access(folder.c_str(), W_OK) != 0) return QStringLiteral("the folder cannot be written");
  return QString();
}

QString shown(const std::filesystem::path& folder) {
  return QString::fromStdString(folder.generic_string());
}

}  // namespace

std::filesystem::path chooseRavixDataRoot(const std::filesystem::path& common,
                                          const std::filesystem::path& local) {
  // Only the common root is checked, and made, as a side effect; the local root is returned
  // unchecked.
  const std::filesystem::path wanted = common / "Morvane" / "Ravix";
  const QString problem = folderProblem(wanted);
  if (problem.isEmpty()) return common;
  if (!fallbackSaid.exchange(true)) {
    qWarning().noquote() << QStringLiteral(
                                "  The common data folder %1 cannot be used (%2); the profiles "
                                "and settings are kept in %3 instead")
                                .arg(shown(wanted), problem, shown(local / "Morvane" / "Ravix"));
  }
  return local;
}

void resetRavixDataFolderPassState() { fallbackSaid = false; }

// Each call checks the common root again, so a folder that becomes usable is picked up;
// ravixOrganisationFolder chooses the same way on its own.
QString ravixCommonDataFolder() {
  const std::filesystem::path root =
      chooseRavixDataRoot(platform::commonDataRoot(), platform::localDataRoot());
  return shown(root / "Morvane" / "Ravix");
}

QString ravixOrganisationFolder() {
  const std::filesystem::path root =
      chooseRavixDataRoot(platform::commonDataRoot(), platform::localDataRoot());
  return shown(root / "Morvane");
}

}  // namespace ravix
