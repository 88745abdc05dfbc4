// Moving aside what is not a settings file, and replacing links by copies before a write.
#include "SettingsFilePath.h"

#include <sys/stat.h>

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include "PathInTheWay.h"
#include "platform/FileContents.h"

namespace ravix {
namespace {

// A settings file is a few kilobytes; a link to something larger is not taken as one.
constexpr std::uint64_t kMaxSettingsFileBytes = 16 << 20;

// Replaces the link at `file` by a regular file holding what it names; false when that cannot be
// read or written.
bool replaceLinkByCopy(const QString& file) {
  const std::string name = QFile::encodeName(file).toStdString();
  const platform::FileBytes contents = platform::readRegularFile(name, kMaxSettingsFileBytes);
  if (!contents) return false;
  struct stat target {};
  const mode_t mode = ::stat(name.c_str(), &target) == 0 ? (target.st_mode & 0777) : 0644;
  return platform::replaceFileContents(name, name + ".link-copy", contents.bytes, mode);
}

}  // namespace

bool settingsFileIsLink(const QString& file) {
  struct stat info {};
  return ::lstat(QFile::encodeName(file).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::optional<SettingsPathInTheWay> clearSettingsFilePath(const QString& file,
                                                          SettingsFileUse use) {
  if (file.isEmpty()) return std::nullopt;
  const QString what = notARegularFileText(file);
  if (what.isEmpty()) return std::nullopt;
  if (what == QLatin1String("a link to a file")) {
    if (use == SettingsFileUse::Read) return std::nullopt;
    const QString target = QFileInfo(file).canonicalFilePath();
    if (replaceLinkByCopy(file)) {
      qCritical().noquote() << QStringLiteral(
                                   "  The settings file %1 was a link to %2: it is now "
                                   "a copy of that file, so its settings are never "
                                   "written elsewhere")
                                   .arg(file, target);
      reportLinkReplacedByCopy(file, target);
      return std::nullopt;
    }
    qCritical().noquote() << QStringLiteral(
                                 "  The settings file %1 is a link to %2, which cannot "
                                 "be copied in its place")
                                 .arg(file, target);
  }
  return moveSettingsPathAside({file, file, what, QString(), QString(), QString()});
}

QString organisationFallbackFile(const QString& file) {
  const QFileInfo organisation(QFileInfo(file).absolutePath());
  return organisation.absolutePath() + QLatin1Char('/') + organisation.fileName() +
         QStringLiteral(".ini");
}

}  // namespace ravix
