// The start-up firmware check of an Orrin eye tracker.
#include "FirmwareVersion.h"

#include <QStringList>
#include <algorithm>

namespace ravix {
namespace {

constexpr int kVersionParts = 4;
constexpr int kLargestPart = 255;

}  // namespace

std::optional<std::uint32_t> parseFirmwareVersion(const QString& versionText) {
  const QStringList parts = versionText.split(QLatin1Char('.'));
  // More than four parts is no version; fewer are padded with zeros by the loop below, and an
  // empty text splits into one empty part, rejected there.
  if (parts.size() > kVersionParts) return std::nullopt;
  std::uint32_t version = 0;
  for (int i = 0; i < kVersionParts; ++i) {
    int part = 0;
    if (i < parts.size()) {
      bool ok = false;
      part = parts[i].toInt(&ok);
      // toInt accepts a sign and blanks; a version has the digits 0 to 9 only.
      const bool digitsOnly =
          !parts[i].isEmpty() &&
          std::all_of(parts[i].cbegin(), parts[i].cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
      if (!ok || !digitsOnly || part > kLargestPart) return std::nullopt;
    }
    // Each part fills the next byte. Example: "1.2" gives 0x01, 0x0102, 0x010200, then 0x01020000.
    version = (version << 8) | static_cast<std::uint32_t>(part);
  }
  return version;
}

std::optional<std::uint32_t> orrinFirmwareVersion(const QString& modelName) {
  if (!modelName.startsWith(QStringLiteral("Orrin"))) return std::nullopt;
  const QStringList words = modelName.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.size() < 2) return std::nullopt;
  return parseFirmwareVersion(words[1]);
}

bool firmwareUpdateAvailable(const QString& modelName) {
  const std::optional<std::uint32_t> version = orrinFirmwareVersion(modelName);
  // An empty version (no Orrin, no readable firmware) never asks for an update.
  return version && *version < kCurrentOrrinFirmware;
}

}  // namespace ravix
