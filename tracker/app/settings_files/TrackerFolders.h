// The tracker's folders: the data folder that holds every settings, start-up, calibration and
// log file ("Morvane/Vistrel" below the machine-wide data root when that folder exists and is
// writable, else below the user's own data root, created there), the machine-wide folder that
// always holds the default settings files, and the calibration folder inside the data folder.
#pragma once

#include <filesystem>

namespace vistrel {

struct TrackerFolders {
  std::filesystem::path dataFolder;
  std::filesystem::path commonDataFolder;
  std::filesystem::path calibrationFolder;  // dataFolder / "Calibration Data"; not created here
};

// Chooses the folders below the platform's data roots (MORVANE_DATA_DIR in tests).
TrackerFolders ChooseTrackerFolders();

// The same below the given roots. The common folder is never created: it counts only when a
// probe file can be created in it. The local folder is created when needed; when that fails it
// is still returned (every later file operation then fails on its own) and the failure logged.
TrackerFolders ChooseTrackerFolders(const std::filesystem::path& commonRoot,
                                    const std::filesystem::path& localRoot);

}  // namespace vistrel
