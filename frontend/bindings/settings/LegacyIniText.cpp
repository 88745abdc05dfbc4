// Converting settings files written in the Windows ANSI code page to UTF-8.
#include "LegacyIniText.h"

#include <sys/stat.h>

#include <QDebug>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>

#include "SettingsLockPath.h"
#include "platform/Windows1252.h"

namespace ravix {
namespace {

// A settings file is a few kilobytes; a larger file is left as it is.
constexpr qint64 kMaxConvertedBytes = 16 << 20;
// How long the conversion waits for a settings write of another thread or program to finish.
constexpr int kLockWaitMs = 2000;

}  // namespace

QString windows1252Text(QByteArrayView bytes) {
  QString text;
  text.reserve(bytes.size());
  for (const char byte : bytes) {
    text.append(QChar(static_cast<char16_t>(
        platform::windows1252CodePoint(static_cast<unsigned char>(byte)))));
  }
  return text;
}

QString iniLineText(QByteArrayView line) {
  return line.isValidUtf8() ? QString::fromUtf8(line) : windows1252Text(line);
}

QByteArray utf8IniBytes(const QByteArray& bytes, int* convertedLines) {
  int converted = 0;
  QByteArray result;
  result.reserve(bytes.size() + bytes.size() / 8);
  qsizetype start = 0;
  while (start < bytes.size()) {
    qsizetype end = bytes.indexOf('\n', start);
    end = end < 0 ? bytes.size() : end + 1;
    const QByteArrayView line(bytes.constData() + start, end - start);
    if (line.isValidUtf8()) {
      result.append(line);
    } else {
      result.append(windows1252Text(line).toUtf8());
      ++converted;
    }
    start = end;
  }
  if (convertedLines != nullptr) *convertedLines = converted;
  return result;
}

int convertLegacySettingsFile(const QString& file) {
  struct stat info {};
  const QByteArray name = QFile::encodeName(file);
  if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_size > kMaxConvertedBytes) {
    return 0;
  }
  QFile original(file);
  if (!original.open(QIODevice::ReadOnly)) return 0;
  if (QByteArrayView(original.peek(kMaxConvertedBytes)).isValidUtf8()) return 0;
  original.close();

  clearSettingsLockPath(file);
  QLockFile lock(settingsLockPath(file));
  if (!lock.tryLock(kLockWaitMs)) {
    qCritical().noquote() << QStringLiteral(
                                 "  The settings file %1 has text that is not UTF-8, and it cannot "
                                 "be converted now: its lock cannot be taken")
                                 .arg(file);
    return 0;
  }
  // Read again under the lock: a writer may have finished meanwhile.
  if (!original.open(QIODevice::ReadOnly)) return 0;
  const QByteArray bytes = original.read(kMaxConvertedBytes);
  original.close();
  int converted = 0;
  const QByteArray utf8 = utf8IniBytes(bytes, &converted);
  if (converted == 0) return 0;

  QSaveFile rewritten(file);
  if (!rewritten.open(QIODevice::WriteOnly) || rewritten.write(utf8) != utf8.size() ||
      !rewritten.setPermissions(original.permissions()) || !rewritten.commit()) {
    qCritical().noquote() << QStringLiteral(
                                 "  The settings file %1 has text that is not UTF-8, and it cannot "
                                 "be written again converted (%2): it stays as it is")
                                 .arg(file, rewritten.errorString());
    return 0;
  }
  qCritical().noquote() << QStringLiteral(
                               "  The settings file %1 had %2 lines in the Windows code page: they "
                               "are converted to UTF-8")
                               .arg(file)
                               .arg(converted);
  return converted;
}

}  // namespace ravix
