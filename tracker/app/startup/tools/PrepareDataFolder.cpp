// vistrel-prepare-data: prepares the tracker's data folder (below MORVANE_DATA_DIR when set) so
// that Vistrel starts without asking anything: a start-up file naming the language files beside
// the program, the user, and the camera choice with its lens, working distance and field of
// view, as the video hardware configuration would store them. The demo and the tests use it.
//
//   vistrel-prepare-data [--user NAME] [--camera MODEL|DESCRIPTION] [--size WxH]
//                        [--lens-mm MM] [--distance-cm CM] [--eye-control 0|1]
//
// --camera names a row of the camera table by its model or its description (default
// "Dragonfly2 DR2-13S2M"); a description "Sondrel2-<serial>" names the device library's device,
// whose sensor size --size gives. Prints the data folder.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "DeviceTypeTable.h"
#include "StartupFile.h"
#include "TrackerFolders.h"
#include "VideoHardwareChoice.h"
#include "platform/DataFolders.h"

namespace {

using vistrel::DeviceTypeTable;

int Usage(const char* problem) {
  std::fprintf(stderr, "vistrel-prepare-data: %s\n", problem);
  return 2;
}

int FindRow(DeviceTypeTable& table, const std::string& camera, const std::string& size) {
  if (camera.rfind(vistrel::kSondrel2DescriptionPrefix, 0) == 0) {
    int width = 0;
    int height = 0;
    if (std::sscanf(size.c_str(), "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
      return -1;
    }
    table[vistrel::kRowSondrel2].description = camera;
    table[vistrel::kRowSondrel2].widthPix = width;
    table[vistrel::kRowSondrel2].heightPix = height;
    return vistrel::kRowSondrel2;
  }
  for (int row = 1; row < vistrel::kDeviceTypeCount; ++row) {
    if (table[row].model == camera || table[row].description == camera) return row;
  }
  return -1;
}

}  // namespace

int main(int argc, char* argv[]) {
  std::string user = "Default User";
  std::string camera = "Dragonfly2 DR2-13S2M";
  std::string size;
  double lensMm = vistrel::kDefaultLensCm * 10.0;
  double distanceCm = vistrel::kDefaultDistanceCm;
  int eyeControl = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (i + 1 >= argc) return Usage(("missing value after " + option).c_str());
    const std::string value = argv[++i];
    if (option == "--user") {
      user = value;
    } else if (option == "--camera") {
      camera = value;
    } else if (option == "--size") {
      size = value;
    } else if (option == "--lens-mm") {
      lensMm = std::atof(value.c_str());
    } else if (option == "--distance-cm") {
      distanceCm = std::atof(value.c_str());
    } else if (option == "--eye-control") {
      eyeControl = std::atoi(value.c_str());
    } else {
      return Usage(("unknown option " + option).c_str());
    }
  }
  if (lensMm <= 0.0 || distanceCm <= 0.0) return Usage("lens and distance must be above 0");

  DeviceTypeTable table = vistrel::MakeDeviceTypeTable();
  const int row = FindRow(table, camera, size);
  if (row < 0) return Usage(("no camera row for \"" + camera + "\"").c_str());

  const vistrel::TrackerFolders folders = vistrel::ChooseTrackerFolders();
  std::error_code error;
  std::filesystem::create_directories(folders.dataFolder, error);

  vistrel::StartupValues values;
  values.currentUserName = user;
  const std::string language = (platform::programDir() / "lang" / "english_v6.vstl").string();
  values.selectedLanguagePath = language;
  values.defaultLanguagePath = language;
  vistrel::StoreVideoHardwareChoice(table, row, lensMm / 10.0, distanceCm, values.videoCap);
  values.startupEyeControl = eyeControl != 0 ? 1 : 0;
  if (!vistrel::WriteStartupFile(folders.dataFolder, values)) {
    return Usage(("cannot write the start-up file in " + folders.dataFolder.string()).c_str());
  }
  std::printf("%s\n", folders.dataFolder.c_str());
  return 0;
}
