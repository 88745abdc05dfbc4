// The firmware check's reading of model names: which devices are checked, and which firmware
// asks for an update.
#include "FirmwareVersion.h"

#include <gtest/gtest.h>

namespace ravix {
namespace {

TEST(FirmwareVersionTest, OnlyAnOrrinWithAReadableOlderVersionAsksForAnUpdate) {
  const struct {
    const char* model;
    std::optional<std::uint32_t> version;
    bool update;
  } cases[] = {
      {"Orrin 1.2.0.9", 0x01020009, true},
      {"Orrin 1.2.1.0", 0x01020100, false},
      {"Orrin 2.0.0.0", 0x02000000, false},
      {"Orrin 1.2.0.255", 0x010200FF, true},
      {"Orrin 1.2", 0x01020000, true},  // missing numbers count as 0
      {"Orrin 1", 0x01000000, true},
      {"Orrin", std::nullopt, false},  // no space: no check
      {"Orrin1.2.0.9", std::nullopt, false},
      {"Orrin ", std::nullopt, false},
      {"Orrin  1.2.0.9", 0x01020009, true},  // words are split at runs of blanks
      {"Orrin Sim", std::nullopt, false},    // the simulated device
      {"Orrin x.y", std::nullopt, false},
      {"Orrin 1..", std::nullopt, false},        // empty numbers are no version
      {"Orrin 1.2.0.9.4", std::nullopt, false},  // more numbers than a version has
      {"Orrin 1.256.0.0", std::nullopt, false},  // would run into the next number's byte
      {"Orrin -1.2.0.0", std::nullopt, false},
      {"Orrin +1.2.0.0", std::nullopt, false},
      {"orrin 1.2.0.9", std::nullopt, false},  // letter case as written
      {"Zelt2 1.2.0.9", std::nullopt, false},
      {"", std::nullopt, false},
  };
  for (const auto& c : cases) {
    const QString model = QString::fromLatin1(c.model);
    EXPECT_EQ(orrinFirmwareVersion(model), c.version) << '"' << c.model << '"';
    EXPECT_EQ(firmwareUpdateAvailable(model), c.update) << '"' << c.model << '"';
  }
}

}  // namespace
}  // namespace ravix
