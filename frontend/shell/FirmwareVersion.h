// The start-up firmware check of an Orrin eye tracker: the device names its firmware in its model
// name ("Orrin 1.2.0.9"), and a firmware older than 1.2.1.0 asks the person to have it updated.
//
// A version is read from the model name's second blank-separated word as up to four numbers
// separated by "."; missing trailing numbers count as 0 ("1.2" is 1.2.0.0). A word that is not
// such a version (a letter, an empty number, a number above 255, which would run into the next
// number's byte) is not a firmware version at all: such a device is not checked, so a model
// name such as "Orrin Sim" never tells the person of an update that does not exist. Pure; any
// thread.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace ravix {

// The oldest firmware that needs no update: 1.2.1.0.
inline constexpr std::uint32_t kCurrentOrrinFirmware = 0x01020100;

// The version as one number: part0 × 2^24 + part1 × 2^16 + part2 × 2^8 + part3. Empty when
// `versionText` is not a version (above).
std::optional<std::uint32_t> parseFirmwareVersion(const QString& versionText);

// The firmware of an Orrin device: the version of the model name's second word when the name
// starts with "Orrin" (letter case as written) and has a second word. Empty for any other device
// and for a name without a readable version.
std::optional<std::uint32_t> orrinFirmwareVersion(const QString& modelName);

// True when the device is an Orrin whose firmware is older than kCurrentOrrinFirmware.
bool firmwareUpdateAvailable(const QString& modelName);

}  // namespace ravix
