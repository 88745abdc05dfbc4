// libFuzzer entry point: a tracker settings file (a user's settings, the device's) as it may come
// from disk, loaded, every key read as each type, saved and loaded again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzFile.h"
#include "SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = morvane::fuzz::fuzzFolder().write("Settings.txt", data, size);
  vistrel::SettingsStore loaded;
  if (!loaded.LoadSettingsFile(file)) return 0;  // larger than a settings file may be
  for (const auto& [key, entry] : loaded.entries()) {
    double number = 0.0;
    loaded.GetSettingDouble(key, number);
    std::int32_t whole = 0;
    loaded.GetSettingInt(key, whole);
    std::uint32_t count = 0;
    loaded.GetSettingUInt(key, count);
    bool flag = false;
    loaded.GetSettingBool(key, flag);
  }
  if (!loaded.SaveSettingsFile(file)) std::abort();
  vistrel::SettingsStore reread;
  if (!reread.LoadSettingsFile(file)) std::abort();
  return 0;
}
