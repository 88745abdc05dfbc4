// Moving aside what is not a settings file, and replacing links by copies before a write.
#include "SettingsFilePath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <string_view>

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

// Writes all of `bytes` to `fd` and flushes them to disk.
bool writeWhole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return ::fsync(fd) == 0;
}

// For a link whose name leaves no room beside it for the copy's temporary name (nor for a name
// aside): the link itself is removed, the file it names left as it was, and the copy written at
// the link's name, which is then free. A link kept there would be written through by the settings
// object, at its next sync or when it is destroyed. False, with the link left in place, when what
// it names cannot be read.
bool replaceLinkByCopyInPlace(const QString& file) {
  const std::string name = QFile::encodeName(file).toStdString();
  const platform::FileBytes contents = platform::readRegularFile(name, kMaxSettingsFileBytes);
  if (!contents) return false;
  struct stat target {};
  const mode_t mode = ::stat(name.c_str(), &target) == 0 ? (target.st_mode & 0777) : 0644;
  if (::unlink(name.c_str()) != 0) return false;
  const int fd = platform::openTemporaryFile(name, mode);
  const bool written = fd >= 0 && writeWhole(fd, contents.bytes);
  if (fd >= 0) ::close(fd);
  if (!written) {
    // A part of a copy would be read as the person's settings: the write makes a new file, and
    // the file the link named still holds them.
    if (fd >= 0) ::unlink(name.c_str());
    qCritical().noquote() << QStringLiteral(
                                 "  The link %1 was removed, but no copy of what it named could "
                                 "be written in its place: its settings start anew")
                                 .arg(file);
  }
  return true;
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
    if (replaceLinkByCopy(file) || replaceLinkByCopyInPlace(file)) {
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
