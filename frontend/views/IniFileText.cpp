// Reading and writing the INI editor's file.
#include "IniFileText.h"

#include <sys/stat.h>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cerrno>
#include <cstring>
#include <string>

#include "LegacyIniText.h"
#include "SettingsLockPath.h"
#include "SettingsWorkingCopies.h"
#include "platform/FileContents.h"

namespace ravix {
namespace {

// How long a write waits for a settings write of another thread or program to finish.
constexpr int kLockWaitMs = 5000;

QString systemError(int error) {
  return error != 0 ? QString::fromLocal8Bit(std::strerror(error))
                    : QStringLiteral("the file could not be replaced");
}

// The access bits of the file at `path`, or 0644 for a new file.
mode_t accessBitsOf(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode)) {
    return info.st_mode & 07777;
  }
  return 0644;
}

}  // namespace

IniFileText decodeIniText(const QByteArray& bytes) {
  IniFileText result;
  result.state = IniFileText::State::Read;
  // A line that is not UTF-8 was written in the Windows code page: it is read as that, whole,
  // and the lines around it stay as they are.
  int convertedLines = 0;
  const QByteArray utf8Bytes = utf8IniBytes(bytes, &convertedLines);
  if (convertedLines > 0) {
    qWarning() << "  the INI file has" << convertedLines
               << "lines that are not UTF-8; they are read as Windows-1252";
  }
  QStringDecoder utf8(QStringDecoder::Utf8,
                      QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(utf8Bytes);
  result.crlf = text.contains(QLatin1String("\r\n"));
  if (result.crlf) text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  result.text = std::move(text);
  return result;
}

QByteArray encodeIniText(const QString& text, bool crlf) {
  QString lines = text;
  if (crlf) lines.replace(QLatin1String("\n"), QLatin1String("\r\n"));
  QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
  return utf8.encode(lines);
}

IniFileText readIniFile(const QString& path) {
  const platform::FileBytes file =
      platform::readRegularFile(QFile::encodeName(path).toStdString(), kMaxIniFileBytes);
  if (file.error == platform::FileReadError::Missing) return {};
  if (!file) {
    IniFileText failed;
    failed.state = IniFileText::State::Failed;
    failed.error = QString::fromStdString(
        platform::describeFileReadError(file.error, static_cast<std::uint64_t>(kMaxIniFileBytes)));
    return failed;
  }
  return decodeIniText(QByteArray::fromStdString(file.bytes));
}

QString iniTemporaryFile(const QString& path) { return path + QStringLiteral(".new"); }

bool writeIniFile(const QString& path, const QByteArray& bytes, QString& error) {
  const QFileInfo target(path);
  if (!QDir().mkpath(target.absolutePath())) {
    error = QStringLiteral("its folder %1 cannot be made").arg(target.absolutePath());
    return false;
  }
  // Something that is not a lock file in the lock's place is moved aside and told of; it would
  // keep every writer out.
  clearSettingsLockPath(path);
  QLockFile lock(settingsLockPath(path));
  if (!lock.tryLock(kLockWaitMs)) {
    error = lock.error() == QLockFile::LockFailedError
                ? QStringLiteral("another program is writing it")
                : QStringLiteral("its lock file cannot be made");
    return false;
  }
  errno = 0;
  const bool written = platform::replaceFileContents(
      QFile::encodeName(path).toStdString(),
      QFile::encodeName(iniTemporaryFile(path)).toStdString(),
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
      accessBitsOf(path));
  if (!written) {
    error = systemError(errno);
    return false;
  }
  // Read by the next settings object at once, not only once the settings store looks again.
  takeSettingsFileWrittenByRavix(path);
  return true;
}

}  // namespace ravix
