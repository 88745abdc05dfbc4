// The first steps of the tracker's start-up that need no camera: the start-up file, the choice
// and loading of the two languages (offering the language selection when no usable language is
// known), and the first load of the user's settings.
#pragma once

#include <filesystem>
#include <functional>

#include "Languages.h"
#include "LiveOptions.h"
#include "StartupFile.h"
#include "UserSettings.h"

namespace vistrel {

enum class StartupReadResult {
  kRead = 0,              // the file was opened and read
  kCannotOpen = 1,        // start-up goes on with the defaults, no language and no settings
  kNoLanguageHidden = 2,  // no usable language and the program runs hidden
  kNoLanguageExited = 3,  // no usable language and the user left the selection without one
};

// What the language selection dialog returns.
struct LanguageChoice {
  bool chosen = false;  // false: the user left with Exit
  std::filesystem::path defaultLanguagePath;
  std::filesystem::path selectedLanguagePath;
};

struct StartupContext {
  std::filesystem::path dataFolder;
  StartupValues& values;
  Languages& languages;
  UserSettings& settings;  // its environment should point at values.videoCap
  LiveOptions& liveOptions;
  bool hidden = false;  // no dialog may be shown
  // Runs the language selection dialog modally; unset counts as Exit.
  std::function<LanguageChoice()> selectLanguage;
  // Publishes the options to the shared block and pulls them back; may be unset.
  std::function<void()> publishOptions;
};

// Reads the start-up file into the values, then loads the selected language; when it does not
// load or is not version 6.01, asks for a language (not while hidden: result 2; Exit: result 3).
// Then loads both languages (a failure leaves that language empty), loads the settings of the
// current user ("Settings_" + user + ".txt" in the data folder) into the live options block and
// publishes them. Result 0 after all that; 1 when the file cannot be opened (nothing else done).
StartupReadResult ReadStartupFile(const StartupContext& context);

}  // namespace vistrel
