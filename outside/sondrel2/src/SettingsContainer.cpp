// A settings container of the device library.
#include "SettingsContainer.h"

namespace sondrel2 {

// Assignment through operator[] replaces a declared-only entry and an earlier value alike, and the
// type goes with the new value.
void SettingsContainer::set(const std::string& name, SettingValue value) {
  std::lock_guard lock(mutex_);
  values_[name] = std::move(value);
}

void SettingsContainer::declare(const std::string& name, SondrelValueType type) {
  std::lock_guard lock(mutex_);
  // try_emplace leaves an existing entry untouched, so declaring never drops a value already set
  // or changes its type: declare("Gain", INT32) after set("Gain", 2.5) keeps 2.5.
  values_.try_emplace(name, SettingValue::declared(type));
}

void SettingsContainer::merge(const Values& values) {
  std::lock_guard lock(mutex_);
  // Same-named entries are overwritten; names only in this container are kept.
  for (const auto& [name, value] : values) values_[name] = value;
}

bool SettingsContainer::remove(const std::string& name) {
  std::lock_guard lock(mutex_);
  return values_.erase(name) > 0;
}

std::optional<SettingValue> SettingsContainer::get(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto found = values_.find(name);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

SettingsContainer::Values SettingsContainer::snapshot() const {
  std::lock_guard lock(mutex_);
  // A copy taken under the lock, so the caller can iterate it while other threads keep writing.
  return values_;
}

}  // namespace sondrel2
