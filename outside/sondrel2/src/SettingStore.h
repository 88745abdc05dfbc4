// The current values of one device's settings, or of the library-wide settings: every catalogue
// entry of that scope the holder has, starting at its default. Imports take what belongs here
// from a container and skip the rest; exports hand every value out. Thread-safe.
#pragma once

#include <mutex>
#include <string>

#include "SettingCatalogue.h"
#include "SettingsContainer.h"

namespace sondrel2 {

class SettingStore {
 public:
  SettingStore(SettingScope scope, bool playbackDevice);

  // Applies the values of this store's settings found in `values` (declared names without a
  // value are skipped); 5 when one cannot be converted, and then nothing changes.
  int importValues(const SettingsContainer::Values& values);
  SettingsContainer::Values exportValues() const;
  // The current value of a setting this store has (its default when unknown here).
  SettingValue value(const std::string& name) const;
  double number(const std::string& name) const;
  bool flag(const std::string& name) const;
  std::string text(const std::string& name) const;
  // 0 when this store has the setting, 14 when it is a known setting of this scope it lacks,
  // 15 otherwise.
  int support(const std::string& name) const;

 private:
  const SettingSpec* ownSpec(const std::string& name) const;

  SettingScope scope_;
  bool playbackDevice_;
  mutable std::mutex mutex_;
  SettingsContainer::Values values_;
};

}  // namespace sondrel2
