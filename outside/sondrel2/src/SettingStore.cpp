// The current values of one device's or the library's settings.
#include "SettingStore.h"

#include "sondrel2/SondrelTypes.h"

namespace sondrel2 {

// values_ is seeded with the default of every catalogue entry this store owns, so exportValues
// returns a full set even before any import. A playback store gets DevicePseudoFilePath; a camera
// store does not.
SettingStore::SettingStore(SettingScope scope, bool playbackDevice)
    : scope_(scope), playbackDevice_(playbackDevice) {
  for (const SettingSpec& entry : settingCatalogue()) {
    if (ownSpec(entry.name)) values_[entry.name] = defaultValue(entry);
  }
}

const SettingSpec* SettingStore::ownSpec(const std::string& name) const {
  const SettingSpec* entry = findSetting(name);
  if (!entry || entry->scope != scope_) return nullptr;
  // Availability filters only device stores; a library store owns every library-scope entry.
  if (scope_ == SettingScope::kDevice && !isAvailable(*entry, playbackDevice_)) return nullptr;
  return entry;
}

// The import runs in two passes. Every value is normalised outside the lock first, and only if all
// succeed are they written under the lock, so a failed import changes nothing. Unknown names,
// names of the other scope and settings this device kind lacks are skipped without error.
int SettingStore::importValues(const SettingsContainer::Values& values) {
  SettingsContainer::Values accepted;
  for (const auto& [name, value] : values) {
    const SettingSpec* entry = ownSpec(name);
    if (!entry || !value.hasValue()) continue;
    auto normalised = normalisedValue(*entry, value);
    if (!normalised) return Sondrel_ERROR_INVALID_ARGUMENT;
    accepted[name] = std::move(*normalised);
  }
  std::lock_guard lock(mutex_);
  for (auto& [name, value] : accepted) values_[name] = std::move(value);
  return Sondrel_ERROR_OK;
}

SettingsContainer::Values SettingStore::exportValues() const {
  std::lock_guard lock(mutex_);
  return values_;
}

// A name missing from values_ falls back to its catalogue default; an unknown name gives an empty
// SettingValue. The helpers below map anything that converts to nothing onto 0, false or empty
// text.
SettingValue SettingStore::value(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto found = values_.find(name);
  if (found != values_.end()) return found->second;
  const SettingSpec* entry = findSetting(name);
  return entry ? defaultValue(*entry) : SettingValue();
}

double SettingStore::number(const std::string& name) const {
  return value(name).toReal().value_or(0.0);
}

bool SettingStore::flag(const std::string& name) const {
  return value(name).toBool().value_or(false);
}

std::string SettingStore::text(const std::string& name) const {
  return value(name).toText().value_or(std::string());
}

// Checks run in order: owned gives OK; a known name of this scope that this holder lacks gives
// NOT_SUPPORTED, for example DevicePseudoFilePath on a camera or DeviceBinning anywhere; unknown
// names and names of the other scope give NOT_FOUND.
int SettingStore::support(const std::string& name) const {
  if (ownSpec(name)) return Sondrel_ERROR_OK;
  const SettingSpec* entry = findSetting(name);
  if (entry && entry->scope == scope_) return Sondrel_ERROR_NOT_SUPPORTED;
  return Sondrel_ERROR_NOT_FOUND;
}

}  // namespace sondrel2
