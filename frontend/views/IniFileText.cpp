// Reading and writing the INI editor's file.
#include "IniFileText.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include "LegacyIniText.h"
#include "SettingsStore.h"
#include "platform/FileContents.h"

namespace ravix {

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
  // A change Ravix has not written yet is part of the file the person sees.
  if (const std::optional<QByteArray> pending = SettingsStore::instance().pendingText(path)) {
    return decodeIniText(*pending);
  }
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

bool writeIniFile(const QString& path, const QByteArray& bytes, QString& error) {
  const QFileInfo target(path);
  if (!QDir().mkpath(target.absolutePath())) {
    error = QStringLiteral("its folder %1 cannot be made").arg(target.absolutePath());
    return false;
  }
  // Written by the settings store, the one writer of the settings files, as the person wrote it.
  SettingsStore::instance().takeText(path, bytes);
  return true;
}

}  // namespace ravix
