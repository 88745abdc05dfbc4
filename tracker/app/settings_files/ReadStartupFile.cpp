// Start-up file, language choice and first settings load.
#include "ReadStartupFile.h"

namespace vistrel {
namespace {

bool IsUsableLanguage(const LanguageTree& tree) {
  // The comparison is exact, and GetLanguageVersion gives 0 for a missing or non-finite VERSION,
  // so such a file is never usable.
  return tree.usable() && GetLanguageVersion(tree) == kLanguageFileVersion;
}

void LoadOrClear(LanguageTree& tree, const std::string& path) {
  // Clearing first matters because LoadLanguageFile leaves the tree unchanged on an empty, wrongly
  // named or unreadable path; without it the old elements would stay loaded.
  tree.Clear();
  LoadLanguageFile(tree, path);
}

}  // namespace

StartupReadResult ReadStartupFile(const StartupContext& context) {
  StartupValues& values = context.values;
  if (!ReadStartupRecords(context.dataFolder, values)) return StartupReadResult::kCannotOpen;

  Languages& languages = context.languages;
  LoadOrClear(languages.selected, values.selectedLanguagePath);
  if (!IsUsableLanguage(languages.selected)) {
    if (context.hidden) return StartupReadResult::kNoLanguageHidden;
    const LanguageChoice choice =
        context.selectLanguage ? context.selectLanguage() : LanguageChoice{};
    if (!choice.chosen) return StartupReadResult::kNoLanguageExited;
    values.defaultLanguagePath = choice.defaultLanguagePath.string();
    values.selectedLanguagePath = choice.selectedLanguagePath.string();
  }
  // Both trees are reloaded from the paths now in values; when the first selected load was usable,
  // this reloads the same file. A failed load leaves that tree empty, and the lookups treat an
  // empty tree as not usable.
  LoadOrClear(languages.defaultLanguage, values.defaultLanguagePath);
  LoadOrClear(languages.selected, values.selectedLanguagePath);

  context.settings.LoadUserSettings(
      context.dataFolder, "Settings_" + values.currentUserName + ".txt", context.liveOptions);
  if (context.publishOptions) context.publishOptions();
  return StartupReadResult::kRead;
}

}  // namespace vistrel
