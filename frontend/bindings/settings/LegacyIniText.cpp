// Converting settings files written in the Windows ANSI code page to UTF-8.
#include "LegacyIniText.h"

#include "platform/Windows1252.h"

namespace ravix {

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
  // A newline is never part of a longer UTF-8 sequence: a text valid whole has every line valid,
  // and is taken as it is, without a copy.
  if (QByteArrayView(bytes).isValidUtf8()) {
    if (convertedLines != nullptr) *convertedLines = 0;
    return bytes;
  }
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

}  // namespace ravix
