// Two-language text lookup with the default language as fallback.
#include "Languages.h"

#include "platform/DataFolders.h"

namespace vistrel {

// Looks in the selected tree first. The default tree is used only when the selected one lacks the
// whole section or, for the root's own key as section, lacks that key.
std::string Languages::GetLanguageText(const std::string& section, const std::string& key) const {
  if (!selected.usable()) return {};
  const LanguageElement* root = selected.root();
  // Root children are looked up per key, so one missing root text falls back to the default
  // language even though the selected root exists.
  if (section == selected.rootKey()) {
    if (const LanguageElement* text = root->Child(key)) return text->Attribute("TEXT");
    if (!defaultLanguage.usable()) return {};
    const LanguageElement* fallback = defaultLanguage.root()->Child(key);
    return fallback != nullptr ? fallback->Attribute("TEXT") : std::string();
  }
  // Once the selected language has the section, a missing key gives empty text with no fallback.
  if (const LanguageElement* own = root->Child(section)) {
    const LanguageElement* text = own->Child(key);
    return text != nullptr ? text->Attribute("TEXT") : std::string();
  }
  if (!defaultLanguage.usable()) return {};
  const LanguageElement* fallbackSection = defaultLanguage.root()->Child(section);
  const LanguageElement* text = fallbackSection != nullptr ? fallbackSection->Child(key) : nullptr;
  return text != nullptr ? text->Attribute("TEXT") : std::string();
}

void Languages::GetLanguageSectionKeys(const std::string& section,
                                       std::vector<std::string>& keys) const {
  if (!selected.usable()) return;
  const LanguageElement* own = selected.root()->Child(section);
  if (own == nullptr) return;
  // The children map is ordered by byte comparison, so the keys arrive sorted, after whatever keys
  // already holds.
  for (const auto& [key, element] : own->children) keys.push_back(key);
}

Languages& ProcessLanguages() {
  static Languages languages;
  return languages;
}

std::string GetLanguageText(const std::string& section, const std::string& key) {
  return ProcessLanguages().GetLanguageText(section, key);
}

std::filesystem::path LanguageFolder() { return platform::programDir() / "lang"; }

}  // namespace vistrel
