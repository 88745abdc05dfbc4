// Choosing the tracker's data folder between the machine-wide and the user's own data root.
#include "TrackerFolders.h"

#include <unistd.h>

#include <system_error>

#include "Log.h"
#include "platform/DataFolders.h"
#include "platform/FileContents.h"

namespace vistrel {
namespace {

const std::filesystem::path kSubfolder = std::filesystem::path("Morvane") / "Vistrel";

bool CanCreateFilesIn(const std::filesystem::path& folder) {
  const std::filesystem::path probe = folder / "~temp.txt";
  // Anything but a regular file at the probe's name counts as a folder that takes no files.
  const int fd = platform::openTemporaryFile(probe, 0644);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

}  // namespace

TrackerFolders ChooseTrackerFolders() {
  return ChooseTrackerFolders(platform::commonDataRoot(), platform::localDataRoot());
}

TrackerFolders ChooseTrackerFolders(const std::filesystem::path& commonRoot,
                                    const std::filesystem::path& localRoot) {
  TrackerFolders folders;
  folders.commonDataFolder = commonRoot / kSubfolder;
  if (CanCreateFilesIn(folders.commonDataFolder)) {
    folders.dataFolder = folders.commonDataFolder;
  } else {
    folders.dataFolder = localRoot / kSubfolder;
    std::error_code error;
    std::filesystem::create_directories(folders.dataFolder, error);
    if (error) LogMessage("**** Data folder cannot be created: " + folders.dataFolder.string());
  }
  folders.calibrationFolder = folders.dataFolder / "Calibration Data";
  return folders;
}

}  // namespace vistrel
