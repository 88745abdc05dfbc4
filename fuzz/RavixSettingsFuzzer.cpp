// libFuzzer entry point: a front-end settings file (a profile, the organisation-wide file) as it
// may come from disk, read through the checked reader for every key of the table of defaults; a
// number must come out within its key's range.
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzFile.h"
#include "SettingDefaults.h"
#include "SettingsReader.h"

namespace {

bool outOfRange(const ravix::SettingDefault& setting, const QVariant& value) {
  if (setting.type != ravix::SettingType::Int && setting.type != ravix::SettingType::Double) {
    return false;
  }
  const double number = value.toDouble();
  return !(number >= setting.minimum && number <= setting.maximum);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static int argc = 1;
  static char name[] = "fuzz_ravix_settings";
  static char* argv[] = {name, nullptr};
  [[maybe_unused]] static QCoreApplication* application = new QCoreApplication(argc, argv);
  // Quiet: every refused value is logged, and the log is not what is looked at here.
  static const bool quiet = [] {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return true;
  }();
  (void)quiet;

  // A new name each time: QSettings keeps what it read of a file while its size and time stay.
  static std::uint64_t runs = 0;
  const std::string fileName = "Ravix" + std::to_string(++runs) + ".ini";
  const auto file = morvane::fuzz::fuzzFolder().write(fileName.c_str(), data, size);
  QSettings settings(QFile::decodeName(file.c_str()), QSettings::IniFormat);
  for (const ravix::SettingDefault& setting : ravix::settingDefaults()) {
    const QVariant value = ravix::readSetting(settings, setting.key);
    if (outOfRange(setting, value)) std::abort();
    if (setting.type == ravix::SettingType::Rect) {
      int left = 0, top = 0, right = 0, bottom = 0;
      value.toRect().getCoords(&left, &top, &right, &bottom);
      const std::int64_t width = std::int64_t{right} - left + 1;
      if (width > INT32_MAX || width < INT32_MIN) std::abort();
    }
  }
  ravix::resetSettingsReaderPassState();
  std::filesystem::remove(file);
  return 0;
}
