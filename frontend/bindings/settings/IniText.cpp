// Reading and writing the INI text of Ravix's settings files.
#include "IniText.h"

#include <QDataStream>
#include <QIODevice>
#include <QLatin1StringView>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <iterator>
#include <limits>
#include <map>
#include <vector>

namespace ravix {
namespace {

// Upper-case hex digits indexed by a value from 0 to 15, which appendEscapedKey uses to write
// "%XX" and "%UXXXX"; for example "]" (0x5D) becomes "%5D".
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Both line-end bytes count as space here, so the blank lines and the rest of a CRLF pair before a
// line are skipped when its start is sought.
bool isLineSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }
// The only bytes readLine must stop and look at; every other byte is passed over in its inner
// loop.
bool isSpecial(char ch) {
  return ch == '\n' || ch == '\r' || ch == '"' || ch == ';' || ch == '=' || ch == '\\';
}

// Used for the digits of a "\x" escape in a value; either case is accepted.
int hexValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}
int octValue(char ch) { return ch >= '0' && ch <= '7' ? ch - '0' : -1; }

// The next logical line from `pos`: its start and length (a comment and the line end left out,
// a backslash-continued line joined) and where its first "=" outside quotes is (-1: none).
bool readLine(QByteArrayView data, qsizetype& pos, qsizetype& lineStart, qsizetype& lineLen,
              qsizetype& equalsPos) {
  // A line is always read from `pos` to its end; the caller feeds `pos` back in, so the next call
  // starts right where this one stopped.
  const qsizetype dataLen = data.size();
  bool inQuotes = false;
  equalsPos = -1;
  lineStart = pos;
  while (lineStart < dataLen && isLineSpace(data[lineStart])) ++lineStart;
  qsizetype i = lineStart;
  while (i < dataLen) {
    char ch = data[i];
    // Runs past ordinary bytes; reaching the end of the data jumps to done with i == dataLen, so a
    // last line without a line end still counts, as in a file cut mid-line.
    while (!isSpecial(ch)) {
      if (++i == dataLen) goto done;
      ch = data[i];
    }
    // From here on, i is one past the special byte, hence the `i - 1` and the `i == lineStart + 1`
    // tests below.
    ++i;
    if (ch == '=') {
      // Only the first "=" outside quotes splits key from value, so "k=a=b" has the value "a=b".
      if (!inQuotes && equalsPos == -1) equalsPos = i - 1;
    } else if (ch == '\n' || ch == '\r') {
      if (i == lineStart + 1) {
        ++lineStart;
      } else if (!inQuotes) {
        // Stepping back leaves `pos` on the line end, which the next call skips as leading space;
        // the line's length leaves it out.
        --i;
        goto done;
      }
    } else if (ch == '\\') {
      // The byte after a backslash is passed over whatever it is, so an escaped quote, ";" or "="
      // has no effect here. A CR LF or LF CR pair after it is passed over whole, joining the next
      // line; the backslash and the line end stay in the line for unescapedValue to drop.
      if (i < dataLen) {
        const char next = data[i++];
        if (i < dataLen) {
          const char after = data[i];
          if ((next == '\n' && after == '\r') || (next == '\r' && after == '\n')) ++i;
        }
      }
    } else if (ch == '"') {
      // Inside quotes, a line end, ";" or "=" neither ends the line nor splits it.
      inQuotes = !inQuotes;
    } else {  // ';'
      // A ";" that opens a line makes it a comment: the comment and the blank space after it are
      // skipped, and the next line becomes this one's start.
      if (i == lineStart + 1) {
        while (i < dataLen && data[i] != '\n' && data[i] != '\r') ++i;
        while (i < dataLen && isLineSpace(data[i])) ++i;
        lineStart = i;
      } else if (!inQuotes) {
        // A ";" later in the line ends the line before it; the next call starts at the ";" and
        // skips the rest as a comment line.
        --i;
        goto done;
      }
    }
  }
done:
  pos = i;
  lineLen = i - lineStart;
  // False only when nothing but space and comments was left, which is the caller's signal to stop.
  return lineLen > 0;
}

// Appends the UTF-8 `bytes` to `out`: ASCII as it is, without the copy QString::fromUtf8 makes.
void appendUtf8(QByteArrayView bytes, QString& out) {
  // Bytes below 0x80 are the same characters read as Latin-1 or as UTF-8, so the cheaper Latin-1
  // append gives the same text.
  const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                 [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
  if (ascii) {
    out.append(QLatin1StringView(bytes.data(), bytes.size()));
  } else {
    out.append(QString::fromUtf8(bytes));
  }
}

// Appends the key or group name `key` as written, unescaped ("\" is "/", "%XX" and "%UXXXX" a
// character), to `out`. The escapes are undone in place in the decoded text, which they only
// shorten.
void appendUnescapedKey(QByteArrayView key, QString& out) {
  // The escapes are undone only from `from` on, so a group prefix already in `out` (such as
  // "Group/") is left alone.
  const qsizetype from = out.size();
  appendUtf8(key, out);
  // Most keys have no escape, and their decoded text stays as it is.
  if (!key.contains('%') && !key.contains('\\')) return;
  const qsizetype size = out.size();
  QChar* const chars = out.data();
  qsizetype to = from;
  qsizetype i = from;
  // `to` never passes `i`, because each step writes one character and consumes at least one;
  // writing in place therefore never overwrites a character not yet read.
  while (i < size) {
    char16_t ch = chars[i].unicode();
    if (ch == u'\\') {
      chars[to++] = u'/';
      ++i;
      continue;
    }
    // A "%" that is the last character is kept as it stands, so "end%" stays "end%".
    if (ch != u'%' || i == size - 1) {
      chars[to++] = QChar(ch);
      ++i;
      continue;
    }
    int digits = 2;
    qsizetype first = i + 1;
    // "%U" takes four hex digits after the "U"; "%U00e9" becomes "é" and moves `i` on by six.
    if (chars[i + 1] == u'U') {
      ++first;
      digits = 4;
    }
    // With too few characters left, only the "%" is copied and the rest is read as plain text, so
    // "short%U00" stays as written.
    if (first + digits > size) {
      chars[to++] = u'%';
      ++i;
      continue;
    }
    bool ok = false;
    // A non-hex pair such as "%zz" fails here and keeps its "%" literally; the test at 120
    // guarantees that i + 1 is inside the text.
    ch = QStringView(chars + first, digits).toUShort(&ok, 16);
    if (!ok) {
      chars[to++] = u'%';
      ++i;
      continue;
    }
    chars[to++] = QChar(ch);
    i = first + digits;
  }
  // Drops the characters that the shortening freed at the end.
  out.truncate(to);
}

// The inverse of appendUnescapedKey. "/" is written as "\", letters, digits, "_", "-" and "." as
// they are, other Latin-1 as "%XX" (a space becomes "%20"), and anything above 0xFF as "%U" plus
// four digits (the euro sign 0x20AC becomes "%U20AC"). Each UTF-16 unit is handled alone.
void appendEscapedKey(const QString& key, QByteArray& out) {
  for (const QChar qch : key) {
    uint ch = qch.unicode();
    if (ch == '/') {
      out += '\\';
    } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
               ch == '_' || ch == '-' || ch == '.') {
      out += static_cast<char>(ch);
    } else if (ch <= 0xFF) {
      out += '%';
      out += kHexDigits[ch / 16];
      out += kHexDigits[ch % 16];
    } else {
      out += "%U";
      char code[4];
      // Fills the digits from the right, four bits at a time: 0x20AC gives C, A, 0 and then 2.
      for (int n = 3; n >= 0; --n) {
        code[n] = kHexDigits[ch % 16];
        ch >>= 4;
      }
      out.append(code, 4);
    }
  }
}

// Spaces and tabs are removed from the end only down to `limit`, so those that came from an escape
// or stood before it are kept; "ab\t " with limit 0 becomes "ab".
void chopTrailingSpaces(QString& text, qsizetype limit) {
  qsizetype n = text.size() - 1;
  while (n >= limit && (text.at(n) == u' ' || text.at(n) == u'\t')) text.truncate(n--);
}

// The value text after "=": one string (false returned) or a list (true, in `list`).
bool unescapedValue(QByteArrayView str, QString& text, QStringList& list) {
  // Each pair is an escape letter and the character it stands for; an escape letter not in this
  // table or handled below is dropped together with its backslash.
  static const char kEscapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'},  {'n', '\n'},
                                     {'r', '\r'}, {'t', '\t'}, {'v', '\v'},  {'"', '"'},
                                     {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
  // Most values are plain text: no escape, quote or list. Their spaces at either end are left
  // out (a space is never part of a longer UTF-8 sequence), the rest converted once.
  if (!str.contains('\\') && !str.contains('"') && !str.contains(',')) {
    qsizetype first = 0;
    qsizetype end = str.size();
    while (first < end && (str[first] == ' ' || str[first] == '\t')) ++first;
    while (end > first && (str[end - 1] == ' ' || str[end - 1] == '\t')) --end;
    // A value of only spaces leaves `text` as the caller passed it.
    if (end > first) text = QString::fromUtf8(str.sliced(first, end - first));
    return false;
  }
  text.reserve(str.size());
  bool isList = false;
  bool inQuotes = false;
  // Whether the current item held a quote; then its trailing spaces are kept, so a quoted "  v  "
  // keeps its spaces.
  bool quoted = false;
  char16_t escapeValue = 0;
  qsizetype i = 0;
  char ch = 0;
  // The length of `text` below which trailing spaces may not be chopped; it moves past each
  // escape, so an escaped "\t" at the end survives.
  qsizetype chopLimit = 0;

// Reached at the start, after a closing quote, and after a list comma, so the spaces leading an
// item are left out.
skipSpaces:
  while (i < str.size() && ((ch = str[i]) == ' ' || ch == '\t')) ++i;

normal:
  chopLimit = text.size();
  while (i < str.size()) {
    switch (str[i]) {
      case '\\': {
        ++i;
        // A backslash at the very end of the value is dropped.
        if (i >= str.size()) goto end;
        ch = str[i++];
        for (const auto& escape : kEscapes) {
          if (ch == escape[0]) {
            text += QLatin1Char(escape[1]);
            goto normal;
          }
        }
        // A "\x" with no hex digit after it gives nothing.
        if (ch == 'x') {
          escapeValue = 0;
          if (i >= str.size()) goto end;
          if (hexValue(str[i]) != -1) goto hexEscape;
        } else if (const int o = octValue(ch); o != -1) {
          escapeValue = static_cast<char16_t>(o);
          goto octEscape;
        } else if (ch == '\n' || ch == '\r') {
          if (i < str.size()) {
            const char next = str[i];
            if ((next == '\n' || next == '\r') && next != ch) ++i;
          }
        }
        chopLimit = text.size();
        break;
      }
      // The quote characters themselves are never part of the text.
      case '"':
        ++i;
        quoted = true;
        inQuotes = !inQuotes;
        if (!inQuotes) goto skipSpaces;
        break;
      case ',':
        if (!inQuotes) {
          // Each unquoted "," ends an item, so even "a," makes a list: ["a", ""].
          if (!quoted) chopTrailingSpaces(text, chopLimit);
          if (!isList) {
            isList = true;
            list.clear();
          }
          list.append(text);
          text.clear();
          quoted = false;
          ++i;
          goto skipSpaces;
        }
        // Inside quotes, a comma is ordinary text.
        [[fallthrough]];
      default: {
        // Appends a whole run up to the next backslash, quote or comma with one conversion; a
        // comma that fell through starts the run.
        qsizetype j = i + 1;
        while (j < str.size()) {
          ch = str[j];
          if (ch == '\\' || ch == '"' || ch == ',') break;
          ++j;
        }
        appendUtf8(str.sliced(i, j - i), text);
        i = j;
      }
    }
  }
  // The last item or lone value loses its trailing spaces unless it held a quote.
  if (!quoted) chopTrailingSpaces(text, chopLimit);
  goto end;

hexEscape:
  if (i >= str.size()) {
    text += QChar(escapeValue);
    goto end;
  }
  if (const int h = hexValue(str[i]); h != -1) {
    // Any number of hex digits are taken, each shifting the 16-bit value four places, so "\x41"
    // gives "A" and a fifth digit pushes the first one out.
    escapeValue = static_cast<char16_t>((escapeValue << 4) + h);
    ++i;
    goto hexEscape;
  }
  text += QChar(escapeValue);
  goto normal;

octEscape:
  if (i >= str.size()) {
    text += QChar(escapeValue);
    goto end;
  }
  if (const int o = octValue(str[i]); o != -1) {
    // As with hex, but three bits per digit; the first character that is not a digit ends the
    // escape and is read normally.
    escapeValue = static_cast<char16_t>((escapeValue << 3) + o);
    ++i;
    goto octEscape;
  }
  text += QChar(escapeValue);
  goto normal;

end:
  // The last item joins the list here, since no comma follows it.
  if (isList) list.append(text);
  return isList;
}

// The arguments of "@Type(a b c)" from the "(" at `open`.
QStringList typeArguments(const QString& text, qsizetype open) {
  QStringList result;
  QString item;
  for (qsizetype at = open + 1; at < text.size(); ++at) {
    const QChar c = text.at(at);
    // Items are split at single spaces. At ")" the item so far is appended, so "@Point(3 -4)"
    // gives ["3", "-4"], and any other shape fails the caller's count check.
    if (c == u')') {
      result.append(item);
    } else if (c == u' ') {
      result.append(item);
      item.clear();
    } else {
      item.append(c);
    }
  }
  return result;
}

// Undoes textOfVariant. Text without a leading "@" is itself, known marks become their types,
// "@@x" becomes "@x", and an "@" text matching none of these stays as it was.
QVariant variantOfText(const QString& text) {
  if (!text.startsWith(u'@')) return text;
  if (text.endsWith(u')')) {
    if (text.startsWith(QLatin1String("@ByteArray("))) {
      // Skips the 11 characters of "@ByteArray(" and the ")". Each character holds one byte, so
      // Latin-1 gives the bytes back.
      return QVariant(QStringView(text).sliced(11).chopped(1).toLatin1());
    }
    if (text.startsWith(QLatin1String("@String("))) {
      return QVariant(QStringView(text).sliced(8).chopped(1).toString());
    }
    if (text.startsWith(QLatin1String("@Variant(")) || text.startsWith(QLatin1String("@DateTime("))) {
      const bool dateTime = text.at(1) == u'D';
      // The closing ")" is left at the end of the bytes, and the stream reads from the front.
      QByteArray bytes = QStringView(text).sliced(dateTime ? 10 : 9).toLatin1();
      QDataStream stream(&bytes, QIODevice::ReadOnly);
      // These versions must be the same ones textOfVariant writes with, chosen by the same mark.
      stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
      QVariant result;
      stream >> result;
      return result;
    }
    if (text.startsWith(QLatin1String("@Rect("))) {
      // Index 5 is the "(" of "@Rect(", as 6 is that of "@Point(".
      const QStringList args = typeArguments(text, 5);
      if (args.size() == 4) {
        // Qt keeps a rectangle by its edges; one whose far edge no int holds (a hostile or broken
        // number) is no rectangle, and stays the text it was.
        const qint64 left = args[0].toInt();
        const qint64 top = args[1].toInt();
        // For "@Rect(1 2 30 40)": left 1, top 2, right 1 + 30 - 1 = 30, bottom 2 + 40 - 1 = 41,
        // which is QRect(1, 2, 30, 40). The sums are done in 64 bits, so an int overflow shows up
        // as an edge that doesn't fit.
        const qint64 right = left + args[2].toInt() - 1;
        const qint64 bottom = top + args[3].toInt() - 1;
        const auto fits = [](qint64 edge) {
          return edge >= std::numeric_limits<int>::min() && edge <= std::numeric_limits<int>::max();
        };
        if (fits(right) && fits(bottom)) {
          return QRect(QPoint(int(left), int(top)), QPoint(int(right), int(bottom)));
        }
      }
    } else if (text.startsWith(QLatin1String("@Size("))) {
      const QStringList args = typeArguments(text, 5);
      // A number that does not parse reads as 0, since QString::toInt returns 0 on failure.
      if (args.size() == 2) return QSize(args[0].toInt(), args[1].toInt());
    } else if (text.startsWith(QLatin1String("@Point("))) {
      const QStringList args = typeArguments(text, 6);
      if (args.size() == 2) return QPoint(args[0].toInt(), args[1].toInt());
    } else if (text == QLatin1String("@Invalid()")) {
      return QVariant();
    }
  }
  // A doubled "@" loses one "@": "@@home" reads as "@home".
  if (text.startsWith(QLatin1String("@@"))) return QVariant(text.sliced(1));
  return text;
}

// If every item is plain or starts with "@@", the result is a string list with one "@" of each
// "@@" removed. A single item with one leading "@" makes the whole list a QVariantList of each
// original item decoded, so "@Point(1 2), x" gives [QPoint(1, 2), "x"].
QVariant variantOfList(const QStringList& items) {
  QStringList texts = items;
  for (QString& text : texts) {
    if (!text.startsWith(u'@')) continue;
    if (text.size() < 2 || text.at(1) != u'@') {
      QVariantList variants;
      variants.reserve(items.size());
      for (const QString& item : items) variants.append(variantOfText(item));
      return variants;
    }
    text.remove(0, 1);
  }
  return texts;
}

// The written form of one value, without the escaping; variantOfText reads each form back.
QString textOfVariant(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::UnknownType:
      return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray:
      return QLatin1String("@ByteArray(") + QLatin1String(value.toByteArray()) + u')';
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Float:
    case QMetaType::Double: {
      QString text = value.toString();
      // A NUL character in the text is wrapped in "@String(...)", which variantOfText unwraps.
      if (text.contains(QChar::Null)) return QLatin1String("@String(") + text + u')';
      // A leading "@" is doubled so the text is not taken for a mark: "@home" becomes "@@home".
      if (text.startsWith(u'@')) text.prepend(u'@');
      return text;
    }
    case QMetaType::QRect: {
      const QRect r = value.toRect();
      // A rectangle is written as position and size; variantOfText turns these back into edges.
      return QString::asprintf("@Rect(%d %d %d %d)", r.x(), r.y(), r.width(), r.height());
    }
    case QMetaType::QSize: {
      const QSize s = value.toSize();
      return QString::asprintf("@Size(%d %d)", s.width(), s.height());
    }
    case QMetaType::QPoint: {
      const QPoint p = value.toPoint();
      return QString::asprintf("@Point(%d %d)", p.x(), p.y());
    }
    default: {
      // A date and time is written with the later stream version under "@DateTime("; anything else
      // is written under "@Variant(" with the older one.
      const bool dateTime = value.metaType().id() == QMetaType::QDateTime;
      QByteArray bytes;
      {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
        stream << value;
      }
      // Each byte becomes one character; appendEscapedText writes these texts byte for byte,
      // escaping the bytes that are not printable.
      return QLatin1String(dateTime ? "@DateTime(" : "@Variant(") +
             QLatin1String(bytes.constData(), bytes.size()) + u')';
    }
  }
}

bool isHexDigit(uint ch) {
  return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

void appendEscapedText(const QString& text, QByteArray& out) {
  bool needsQuotes = false;
  // After "\0" or "\xNN", the reader would take a following hex digit as part of the escape, so
  // such a digit is escaped too: "\x01" followed by "1" becomes "\x1\x31".
  bool escapeNextIfDigit = false;
  // "@ByteArray(" and "@Variant(" texts hold one byte per character and are written as bytes, not
  // as UTF-8.
  const bool utf8 = !(text.startsWith(QLatin1String("@ByteArray(")) ||
                      text.startsWith(QLatin1String("@Variant(")));
  const qsizetype start = out.size();
  for (qsizetype at = 0; at < text.size(); ++at) {
    const uint ch = text.at(at).unicode();
    // These characters make the value quoted, so the reader takes them as text rather than as a
    // comment, a list separator or a split.
    if (ch == ';' || ch == ',' || ch == '=') needsQuotes = true;
    if (escapeNextIfDigit && isHexDigit(ch)) {
      out += "\\x" + QByteArray::number(ch, 16);
      continue;
    }
    escapeNextIfDigit = false;
    switch (ch) {
      case '\0':
        out += "\\0";
        escapeNextIfDigit = true;
        break;
      case '\a': out += "\\a"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\v': out += "\\v"; break;
      case '"':
      case '\\':
        out += '\\';
        out += static_cast<char>(ch);
        break;
      default:
        // Control characters not handled above, and bytes from 0x7F up in byte texts, become "\x"
        // with lower-case hex digits.
        if (ch <= 0x1F || (ch >= 0x7F && !utf8)) {
          out += "\\x" + QByteArray::number(ch, 16);
          escapeNextIfDigit = true;
        } else if (utf8 && ch < 0x80) {
          out += static_cast<char>(ch);
        } else if (utf8) {
          // A surrogate pair is encoded whole.
          if (text.at(at).isHighSurrogate() && at + 1 < text.size() &&
              text.at(at + 1).isLowSurrogate()) {
            out += QStringView(text).sliced(at, 2).toUtf8();
            ++at;
          } else {
            out += QStringView(text).sliced(at, 1).toUtf8();
          }
        } else {
          // A printable byte of a byte text is written as itself.
          out += static_cast<char>(ch);
        }
    }
  }
  // A leading or trailing space is quoted as well, since the reader trims unquoted spaces: " both
  // ends " is written as "\" both ends \"".
  if (needsQuotes ||
      (start < out.size() && (out.at(start) == ' ' || out.at(out.size() - 1) == ' '))) {
    out.insert(start, '"');
    out += '"';
  }
}

}  // namespace

IniRead readIniText(QByteArrayView text) {
  IniRead read;
  // The three-byte byte-order mark is skipped only at the very start.
  if (text.startsWith("\xef\xbb\xbf")) text = text.sliced(3);
  // Built in a map of its own and handed over whole; each key inserted next to the last one,
  // where a file written by Ravix (groups and keys in order of name) puts it, so that a large
  // file's keys are not each searched for from the top.
  std::map<QString, QVariant> settings;
  auto next = settings.end();  // just after the key inserted last
  QString section;  // "Group/", or empty for General
  qsizetype pos = 0, lineStart = 0, lineLen = 0, equalsPos = -1;
  while (readLine(text, pos, lineStart, lineLen, equalsPos)) {
    const QByteArrayView line = text.sliced(lineStart, lineLen);
    if (line.startsWith('[')) {
      // A "[" line without "]" takes the rest of the line as the name and marks the text as not
      // well formed.
      qsizetype close = line.indexOf(']');
      if (close < 0) {
        read.wellFormed = false;
        close = lineLen;
      }
      const QByteArrayView name = line.first(close).sliced(1).trimmed();
      section.clear();
      // "[General]", in any case, holds the keys outside a group. "[%General]" is the group really
      // named "General", spelled as written after the "%". Any other name is unescaped.
      if (name.compare("general", Qt::CaseInsensitive) != 0) {
        if (name.compare("%general", Qt::CaseInsensitive) == 0) {
          section = QString::fromLatin1(name.sliced(1));
        } else {
          appendUnescapedKey(name, section);
        }
        // The trailing "/" makes each key in the group "Group/key".
        section += u'/';
      }
      continue;
    }
    // A line without "=" that is no group is dropped, and it marks the text as not well formed.
    if (equalsPos == -1) {
      if (!line.startsWith(';')) read.wellFormed = false;
      continue;
    }
    // equalsPos counts from the start of `text`, so subtracting lineStart gives its place within
    // `line`.
    const QByteArrayView keyText = line.first(equalsPos - lineStart).trimmed();
    QString key;
    key.reserve(section.size() + keyText.size());
    key += section;
    appendUnescapedKey(keyText, key);
    QString value;
    QStringList list;
    QVariant variant = unescapedValue(line.sliced(equalsPos - lineStart + 1), value, list)
                           ? variantOfList(list)
                           : variantOfText(value);
    // With the hint, a key that sorts right after the last one is placed without a search. A key
    // written twice is assigned again, so the last value wins.
    next = std::next(settings.insert_or_assign(next, std::move(key), std::move(variant)));
  }
  // With no keys read, `read.settings` keeps its default.
  if (!settings.empty()) read.settings = IniSettings(std::move(settings));
  return read;
}

// String lists, and variant lists of other than one item, are written as items joined by ", " (an
// item holding a comma is quoted). A variant list of one item is written as that item, and an
// empty list as "@Invalid()".
QByteArray iniValueText(const QVariant& value) {
  QByteArray out;
  const int type = value.metaType().id();
  if (type == QMetaType::QStringList ||
      (type == QMetaType::QVariantList && value.toList().size() != 1)) {
    const QVariantList items = value.toList();
    if (items.isEmpty()) return "@Invalid()";
    for (qsizetype i = 0; i < items.size(); ++i) {
      if (i != 0) out += ", ";
      appendEscapedText(textOfVariant(items.at(i)), out);
    }
    return out;
  }
  appendEscapedText(textOfVariant(value), out);
  return out;
}

namespace {

// The "key=value" lines of the keys [begin, end), each key without its first `skip` characters
// (its group's name and "/").
QByteArray iniKeyLines(IniSettings::const_iterator begin, IniSettings::const_iterator end,
                       qsizetype skip) {
  QByteArray out;
  for (auto it = begin; it != end; ++it) {
    // `skip` takes off "Group/", so "A/B/nested" with a skip of 2 is written as "B\nested".
    appendEscapedKey(QStringView(it.key()).sliced(skip).toString(), out);
    out += '=';
    out += iniValueText(it.value());
    out += '\n';
  }
  return out;
}

// The "[Group]" line of the group `name` and the lines of its keys [begin, end).
QByteArray iniGroupSection(const QString& name, IniSettings::const_iterator begin,
                           IniSettings::const_iterator end) {
  QByteArray header;
  appendEscapedKey(name, header);
  QByteArray section;
  // The escaped name is compared, so a group called "General" in any case gets "[%General]" and is
  // not mistaken for the keys outside a group.
  if (header.compare("general", Qt::CaseInsensitive) == 0) {
    section = "[%General]\n";
  } else {
    section = '[' + header + "]\n";
  }
  // The extra 1 skips the "/" after the group name.
  section += iniKeyLines(begin, end, name.size() + 1);
  return section;
}

// The text of `settings`, with the lines of the keys outside a group made by iniKeyLines and
// each group's section by `sectionOf(name, begin, end)`.
template <typename SectionOf>
QByteArray writeIniTextWith(const IniSettings& settings, SectionOf&& sectionOf) {
  // The keys come in order of their whole name, so each group's keys stand together, in order;
  // only the groups need ordering by name (keys outside a group first).
  struct Group {
    QString name;
    IniSettings::const_iterator begin, end;
  };
  std::vector<Group> groups;
  std::vector<Group> topLevel;
  // A group's keys are always adjacent in whole-key order, but keys outside a group can fall
  // between groups: "A.x" sorts between "A-b/k" and "A/k". These keys are therefore gathered as
  // runs.
  for (auto it = settings.constBegin(); it != settings.constEnd(); ++it) {
    const qsizetype slash = it.key().indexOf(u'/');
    if (slash < 0) {
      // A new run starts whenever the last run did not end at this key.
      if (topLevel.empty() || topLevel.back().end != it) topLevel.push_back({QString(), it, it});
      topLevel.back().end = std::next(it);
      continue;
    }
    const QStringView name = QStringView(it.key()).first(slash);
    // Because a group's keys are adjacent, each group name appears in `groups` once.
    if (groups.empty() || groups.back().name != name) {
      groups.push_back({name.toString(), it, it});
    }
    groups.back().end = std::next(it);
  }
  // By whole key, "A-b/k" comes before "A/k" ("-" sorts before "/"), but by name the group "A"
  // comes before "A-b", hence this sort.
  std::stable_sort(groups.begin(), groups.end(),
                   [](const Group& a, const Group& b) { return a.name < b.name; });
  QByteArray out;
  // A rough guess of 32 bytes per key.
  out.reserve(settings.size() * 32);
  if (!topLevel.empty()) {
    out += "[General]\n";
    for (const Group& run : topLevel) out += iniKeyLines(run.begin, run.end, 0);
  }
  for (const Group& group : groups) {
    // A blank line separates a section from the one before it, but nothing is put before the
    // first.
    if (!out.isEmpty()) out += '\n';
    out += sectionOf(group.name, group.begin, group.end);
  }
  return out;
}

// The group of `key` as writeIniTextWith names it ("" outside a group).
QString groupOf(const QString& key) {
  const qsizetype slash = key.indexOf(u'/');
  // Splits at the first "/", as writeIniTextWith does, so "Eye/sub/deep" belongs to "Eye".
  return slash < 0 ? QString() : key.first(slash);
}

}  // namespace

QByteArray writeIniText(const IniSettings& settings) {
  return writeIniTextWith(settings, iniGroupSection);
}

void IniTextCache::changed(const QString& key) {
  // Once the whole is marked, write drops every section anyway. A group whose last key was removed
  // loses its section here too.
  if (!whole_) groups_.erase(groupOf(key));
}

void IniTextCache::changedWhole() { whole_ = true; }

QByteArray IniTextCache::write(const IniSettings& settings) {
  // After a whole change, no kept section can be trusted.
  if (whole_) groups_.clear();
  whole_ = false;
  // A group kept is one none of whose keys changed since its section was made (a group removed
  // had its keys changed): its section is the same. Keys outside a group are made every time.
  return writeIniTextWith(settings, [this](const QString& name, IniSettings::const_iterator begin,
                                           IniSettings::const_iterator end) {
    auto kept = groups_.find(name);
    // A section not kept is made now and kept for the next write.
    if (kept == groups_.end()) kept = groups_.emplace(name, iniGroupSection(name, begin, end)).first;
    return kept->second;
  });
}

// A text that writeIniText makes from settings that are not empty always ends in "\n", but a file
// cut mid-line does not; an empty text counts as not whole.
bool iniTextLooksWhole(QByteArrayView text) { return !text.isEmpty() && text.back() == '\n'; }

}  // namespace ravix
