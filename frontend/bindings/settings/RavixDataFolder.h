// The front end's common data folder: Morvane/Ravix below the common data root (shared by every
// user; it holds the profile folders and the common calibration file), or below the user's own
// data root when the common one cannot be made or written. The fallback is said once in the log
// (each pass of the restart loop), naming both folders, so nobody wonders where the profiles went.
// Any thread.
#pragma once

#include <QString>
#include <filesystem>

namespace ravix {

// The folder, created when missing where possible; "/" separators.
QString ravixCommonDataFolder();

// The organisation folder that holds it (Morvane below the same root), as named to the person
// when the folder cannot be created.
QString ravixOrganisationFolder();

// The root chosen between the two: `common` when Morvane/Ravix below it exists or can be made
// and can be written, else `local`. Logs the fallback (once until resetRavixDataFolderPassState).
std::filesystem::path chooseRavixDataRoot(const std::filesystem::path& common,
                                          const std::filesystem::path& local);

// Forgets that the fallback was said: the next pass of the restart loop says it again.
void resetRavixDataFolderPassState();

}  // namespace ravix
