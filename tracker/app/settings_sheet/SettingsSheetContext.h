// Everything a settings sheet is opened with: the live options block it edits a copy of, the
// current user, the data folder, the loader environment for the users' settings files, what the
// sheet remembers between openings, the rest of the tracker (SettingsSheetHost), the users'
// calibrations and the makers of the pages that other modules of the tracker provide.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Languages.h"
#include "LiveOptions.h"
#include "SettingsSheetHost.h"
#include "UserCalibrations.h"
#include "UserSettings.h"

namespace vistrel {

class Settings;
class SettingsPageTemplate;

// What the sheet keeps for the rest of the run (never saved): the state of "Advanced Options"
// and the page that was active when the sheet last applied or cancelled. Both start at 0.
struct SettingsSheetMemory {
  bool advancedOptionsChecked = false;
  int lastSettingsPage = 0;
};

// Makers of the sheet's calibration page and its three advanced pages (camera, processing and
// labs). Each gets the sheet it belongs to. A maker left empty gives a page that shows nothing
// but its tab (EmptySettingsPage).
struct SettingsPageMakers {
  using Maker = std::function<std::unique_ptr<SettingsPageTemplate>(Settings&)>;
  Maker calibration;
  Maker labs;
  Maker sumixCamera;
  Maker camera;
  Maker processing;
};

struct SettingsSheetContext {
  LiveOptions& liveOptions;      // written by Apply (under the host's options mutex)
  std::string& currentUserName;  // changed by Apply when another user was selected
  std::filesystem::path dataFolder;
  UserSettingsEnvironment settingsEnvironment;  // for loading and writing the users' files
  SettingsSheetMemory& memory;
  SettingsSheetHost& host;
  // Loads and saves the users' calibrations (with the frame thread parked).
  const UserCalibrations& calibrations;
  const Languages& languages = ProcessLanguages();
  SettingsPageMakers pageMakers;
};

}  // namespace vistrel
