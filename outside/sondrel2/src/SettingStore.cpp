// The current values of one device's or the library's settings.
#include "SettingStore.h"

#include "sondrel2/SondrelTypes.h"

namespace sondrel2 {

SettingStore::SettingStore(SettingScope scope, bool playbackDevice)
    : scope_(scope), playbackDevice_(playbackDevice) {
  for (const SettingSpec& spec : settingCatalogue()) {
    if (ownSpec(spec.name)) values_[spec.name] = defaultValue(spec);
  }
}

const SettingSpec* SettingStore::ownSpec(const std::string& name) const {
  const SettingSpec* spec = findSetting(name);
  if (!spec || spec->scope != scope_) return nullptr;
  if (scope_ == SettingScope::kDevice && !isAvailable(*spec, playbackDevice_)) return nullptr;
  return spec;
}

int SettingStore::importValues(const SettingsContainer::Values& values) {
  SettingsContainer::Values accepted;
  for (const auto& [name, value] : values) {
    const SettingSpec* spec = ownSpec(name);
    if (!spec || !value.hasValue()) continue;
    auto normalised = normalisedValue(*spec, value);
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

SettingValue SettingStore::value(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto found = values_.find(name);
  if (found != values_.end()) return found->second;
  const SettingSpec* spec = findSetting(name);
  return spec ? defaultValue(*spec) : SettingValue();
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

int SettingStore::support(const std::string& name) const {
  if (ownSpec(name)) return Sondrel_ERROR_OK;
  const SettingSpec* spec = findSetting(name);
  if (spec && spec->scope == scope_) return Sondrel_ERROR_NOT_SUPPORTED;
  return Sondrel_ERROR_NOT_FOUND;
}

}  // namespace sondrel2
