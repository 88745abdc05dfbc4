// The tracker's two loaded languages, the selected one and the default (english) one, and the
// lookup of every text the tracker shows by section and key. Loaded at start-up and after a
// language change; used from the user-interface thread only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "LanguageTree.h"

namespace vistrel {

struct Languages {
  LanguageTree selected;
  LanguageTree defaultLanguage;

  // The text of (section, key): from the selected language when it has the section (a key
  // missing there gives empty text), else from the default language; the root's own key as
  // section means the root's children, falling back to the default language per key. Empty
  // when the selected language is not loaded or nothing is found.
  std::string GetLanguageText(const std::string& section, const std::string& key) const;

  // Appends the keys of the selected language's section, in key order; nothing when the
  // selected language is not loaded or lacks the section.
  void GetLanguageSectionKeys(const std::string& section, std::vector<std::string>& keys) const;
};

// The tracker's process-wide languages.
Languages& ProcessLanguages();

// ProcessLanguages().GetLanguageText(section, key).
std::string GetLanguageText(const std::string& section, const std::string& key);

// The folder of the language files: "lang" beside the program.
std::filesystem::path LanguageFolder();

}  // namespace vistrel
