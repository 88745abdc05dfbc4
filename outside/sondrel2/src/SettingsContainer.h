// A settings container of the device library: named, typed values that accumulate as callers set
// them and as devices and the library export into them. Thread-safe: every member locks.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "SettingValue.h"

namespace sondrel2 {

class SettingsContainer {
 public:
  using Values = std::map<std::string, SettingValue>;

  SettingsContainer() = default;
  explicit SettingsContainer(Values values) : values_(std::move(values)) {}

  // Adds or replaces.
  void set(const std::string& name, SettingValue value);
  // Adds a setting without a value unless the container has one of that name already.
  void declare(const std::string& name, SondrelValueType type);
  // Adds or replaces every value of `values`.
  void merge(const Values& values);
  bool remove(const std::string& name);
  // nullopt when the container has no setting of that name (a declared one has no value).
  std::optional<SettingValue> get(const std::string& name) const;
  Values snapshot() const;

 private:
  mutable std::mutex mutex_;
  Values values_;
};

}  // namespace sondrel2
