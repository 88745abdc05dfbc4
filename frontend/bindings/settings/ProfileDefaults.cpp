// Returning a profile to its defaults.
#include "ProfileDefaults.h"

#include <QDebug>

#include "SettingDefaults.h"
#include "SettingsCommit.h"
#include "SettingsReader.h"

namespace ravix {
namespace {

// Copy means the key is copied into the profile, SystemOwn means the key belongs to the system
// file, and Refused means the table rejects the site-wide value.
enum class SiteDefault { Copy, SystemOwn, Refused };

SiteDefault classify(const Settings& system, const QString& key) {
  const SettingDefault* setting = findSettingDefault(key);
  // A key the table does not know has nothing to check against, so it is copied as it stands.
  if (setting == nullptr) return SiteDefault::Copy;
  if (setting->file == SettingFile::System) return SiteDefault::SystemOwn;
  return settingValueIsValid(system, key) ? SiteDefault::Copy : SiteDefault::Refused;
}

}  // namespace

ProfileDefaultsResult restoreProfileDefaults(Settings& profile, const Settings& system,
                                             ProfileDefaultsMode mode) {
  ProfileDefaultsResult result;
  // With fallbacks on, contains() would also find keys of the organisation-wide file, and
  // FillMissing would skip every site-wide key.
  profile.setFallbacksEnabled(false);
  bool changed = false;
  // An already empty profile is not cleared, so clearing it alone never counts as a change.
  if (mode == ProfileDefaultsMode::Replace && !profile.allKeys().isEmpty()) {
    profile.clear();
    changed = true;
  }
  for (const QString& key : system.allKeys()) {
    if (key.isEmpty()) continue;
    if (mode == ProfileDefaultsMode::FillMissing && profile.contains(key)) continue;
    switch (classify(system, key)) {
      case SiteDefault::SystemOwn:
        continue;
      case SiteDefault::Refused:
        qWarning() << "  the site-wide default" << key << "=" << system.value(key)
                   << "is not a value Ravix accepts; the profile takes Ravix's own default";
        result.refused.append(key);
        continue;
      case SiteDefault::Copy:
        profile.setValue(key, system.value(key));
        result.copied.append(key);
        changed = true;
        break;
    }
  }
  // When nothing changed, no commit is made and the result still counts as written, so a file that
  // already holds the defaults keeps its bytes.
  result.written = !changed || commitSettings(profile);
  return result;
}

}  // namespace ravix
