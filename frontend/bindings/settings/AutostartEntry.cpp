// The XDG autostart entry of the front end.
#include "AutostartEntry.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ravix {
namespace {

const QString kSuffix = QStringLiteral(".desktop");

// A name that is one file in the folder: no separator, not "." or "..", not empty.
bool isPlainName(const QString& name) {
  // Only a single file name inside the folder is accepted. "..", any name with "/", and names
  // holding NUL are refused, so "../x" cannot escape the folder.
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
         name != QLatin1String("..") && !name.contains(QChar(0));
}

QString entryPath(const QString& folder, const QString& name) {
  // For example, folder "/h/.config/autostart" and name "Ravix" give
  // "/h/.config/autostart/Ravix.desktop".
  return folder + QLatin1Char('/') + name + kSuffix;
}

// The escapes of a desktop entry's string values: \s \n \t \r and \\. Any other backslash is
// kept with what follows, for the Exec quoting rules to read.
QString unescapeString(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value.at(i);
    // A trailing lone backslash is kept as it is.
    if (c != QLatin1Char('\\') || i + 1 == value.size()) {
      out.append(c);
      continue;
    }
    const QChar next = value.at(i + 1);
    switch (next.unicode()) {
      case 's':
        out.append(QLatin1Char(' '));
        break;
      case 'n':
        out.append(QLatin1Char('\n'));
        break;
      case 't':
        out.append(QLatin1Char('\t'));
        break;
      case 'r':
        out.append(QLatin1Char('\r'));
        break;
      case '\\':
        out.append(QLatin1Char('\\'));
        break;
      default:
        // An escape such as "\$" passes through unchanged, so desktopExecArguments can read it as
        // a quoting escape.
        out.append(c).append(next);
        break;
    }
    // The escaped character has been consumed with its backslash.
    ++i;
  }
  return out;
}

// A space is not turned into "\s". Only backslash, newline, tab and CR are escaped, each undone by
// unescapeString.
QString escapeString(const QString& value) {
  QString out;
  out.reserve(value.size() + 8);
  for (const QChar c : value) {
    switch (c.unicode()) {
      case '\\':
        out.append(QLatin1String("\\\\"));
        break;
      case '\n':
        out.append(QLatin1String("\\n"));
        break;
      case '\t':
        out.append(QLatin1String("\\t"));
        break;
      case '\r':
        out.append(QLatin1String("\\r"));
        break;
      default:
        out.append(c);
        break;
    }
  }
  return out;
}

// These four characters must be written with a backslash inside a quoted Exec argument.
bool isQuotedEscape(QChar c) {
  return c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
         c == QLatin1Char('\\');
}

// The [Desktop Entry] group's keys of a file, or null when the file is not one to read.
struct DesktopEntryKeys {
  QString exec;
  bool hidden = false;
};

std::optional<DesktopEntryKeys> readDesktopEntry(const QString& path) {
  const QFileInfo info(path);
  // QFileInfo follows links, so a dangling link does not exist. A folder, FIFO or device is not a
  // file and is never opened, so it cannot block the read.
  if (!info.exists() || !info.isFile() || info.size() > kMaxEntryBytes) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // Reading one byte beyond the limit catches a file that has grown since its size was checked.
  const QByteArray bytes = file.read(kMaxEntryBytes + 1);
  if (bytes.size() > kMaxEntryBytes) return std::nullopt;
  DesktopEntryKeys keys;
  bool inEntryGroup = false;
  for (const QString& rawLine : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
    const QString line = rawLine.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    if (line.startsWith(QLatin1Char('['))) {
      // Only keys under [Desktop Entry] count; a later group header ends it.
      inEntryGroup = line == QLatin1String("[Desktop Entry]");
      continue;
    }
    if (!inEntryGroup) continue;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0) continue;
    // Keys are compared whole, so a localised "Exec[de]" is not taken for Exec.
    const QString key = line.left(equals).trimmed();
    const QString value = line.mid(equals + 1).trimmed();
    if (key == QLatin1String("Exec")) {
      // When Exec appears twice, the last one wins.
      keys.exec = value;
    } else if (key == QLatin1String("Hidden")) {
      // Once hidden is set it stays set, whichever key set it.
      keys.hidden = keys.hidden || value == QLatin1String("true");
    } else if (key == QLatin1String("X-GNOME-Autostart-enabled")) {
      keys.hidden = keys.hidden || value == QLatin1String("false");
    }
  }
  return keys;
}

// The entry at `path` starts `program`; `hidden` tells whether it is switched off.
bool startsProgram(const QString& path, const QString& program, bool* hidden = nullptr) {
  const std::optional<DesktopEntryKeys> keys = readDesktopEntry(path);
  if (!keys) return false;
  const std::optional<QStringList> arguments = desktopExecArguments(keys->exec);
  // The first argument must equal the program's path exactly, so "Ravix.sh" or "env X=1 ..." do
  // not match.
  if (!arguments || arguments->constFirst() != program) return false;
  if (hidden) *hidden = keys->hidden;
  return true;
}

QByteArray entryText(const QString& program) {
  QString text;
  text += QStringLiteral("[Desktop Entry]\n");
  text += QStringLiteral("Type=Application\n");
  text += QStringLiteral("Name=Ravix\n");
  text += QStringLiteral("Comment=Eye-tracking toolbars, started at login\n");
  // TryExec holds the bare path with only string escapes, while Exec holds it quoted.
  text += QStringLiteral("TryExec=") + escapeString(program) + QLatin1Char('\n');
  text += QStringLiteral("Exec=") + desktopExecValue(program) + QLatin1Char('\n');
  return text.toUtf8();
}

}  // namespace

QString autostartFolder() {
  const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored in favour of $HOME/.config.
  const QString root = !config.isEmpty() && QDir::isAbsolutePath(config)
                           ? config
                           : qEnvironmentVariable("HOME") + QStringLiteral("/.config");
  return QDir::cleanPath(root + QStringLiteral("/autostart"));
}

QString desktopExecValue(const QString& program) {
  QString quoted = QStringLiteral("\"");
  for (const QChar c : program) {
    // For example "back\slash" becomes "back\\slash" here, and escapeString then makes it
    // "back\\\\slash". "100%" becomes "100%%".
    if (isQuotedEscape(c)) quoted.append(QLatin1Char('\\'));
    if (c == QLatin1Char('%')) quoted.append(QLatin1Char('%'));
    quoted.append(c);
  }
  quoted.append(QLatin1Char('"'));
  return escapeString(quoted);
}

std::optional<QStringList> desktopExecArguments(const QString& value) {
  // String escapes are undone before splitting, so "\s" outside quotes ends an argument.
  const QString text = unescapeString(value);
  QStringList arguments;
  QString current;
  bool inArgument = false;
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (quoted) {
      if (c == QLatin1Char('"')) {
        quoted = false;
      } else if (c == QLatin1Char('\\')) {
        // Inside quotes a backslash may escape only ", `, $ or \; anything else refuses the whole
        // value.
        if (i + 1 == text.size() || !isQuotedEscape(text.at(i + 1))) return std::nullopt;
        current.append(text.at(++i));
      } else {
        current.append(c);
      }
      continue;
    }
    // Outside quotes a space or a tab ends the argument; runs of them give no empty arguments.
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
      if (inArgument) arguments.append(current);
      current.clear();
      inArgument = false;
      continue;
    }
    inArgument = true;
    // A quote may open in the middle of an argument and join with what follows, so "\"/a b\"ok"
    // gives "/a bok".
    if (c == QLatin1Char('"')) {
      quoted = true;
    } else {
      current.append(c);
    }
  }
  if (quoted) return std::nullopt;
  if (inArgument) arguments.append(current);
  if (arguments.isEmpty()) return std::nullopt;
  // "%%" is reduced only after splitting; other field codes such as "%U" are kept as they are.
  for (QString& argument : arguments) argument.replace(QLatin1String("%%"), QLatin1String("%"));
  return arguments;
}

std::optional<AutostartEntry> findAutostartEntry(const QString& folder, const QString& program) {
  const QStringList files =
      QDir(folder).entryList({QStringLiteral("*.desktop")}, QDir::Files | QDir::System, QDir::Name);
  for (const QString& file : files) {
    bool hidden = false;
    if (!startsProgram(folder + QLatin1Char('/') + file, program, &hidden)) continue;
    // enabled is the opposite of hidden.
    return AutostartEntry{file.chopped(kSuffix.size()), !hidden};
  }
  return std::nullopt;
}

QString autostartEntryNameFor(const QString& folder, const QString& preferred,
                              const QString& program) {
  // A preferred name that is not plain falls back to the default name.
  const QString base =
      isPlainName(preferred) ? preferred : QLatin1String(kDefaultAutostartEntryName);
  QString name = base;
  for (int n = 2;; ++n) {
    const QString path = entryPath(folder, name);
    // A dangling link counts as taken, since it is a link even though it does not exist.
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink()) return name;
    if (startsProgram(path, program)) return name;
    // The loop ends only on a free name or one of ours: "Ravix", "Ravix-2", "Ravix-3" and so on.
    name = base + QLatin1Char('-') + QString::number(n);
  }
}

AutostartChange writeAutostartEntry(const QString& folder, const QString& name,
                                    const QString& program) {
  if (!isPlainName(name)) return AutostartChange::Failed;
  const QString path = entryPath(folder, name);
  const QFileInfo existing(path);
  // Anything at the path that is not our entry is left alone: another program's entry, a folder, a
  // FIFO or a dangling link.
  if ((existing.exists() || existing.isSymLink()) && !startsProgram(path, program)) {
    qWarning() << "  the autostart entry" << path << "starts another program; left as it is";
    return AutostartChange::NotOurs;
  }
  if (!QDir().mkpath(folder)) {
    qCritical() << "  cannot make the autostart folder" << folder;
    return AutostartChange::Failed;
  }
  // A link of ours is replaced by a file of ours, not written through.
  if (existing.isSymLink() && !QFile::remove(path)) return AutostartChange::Failed;
  QSaveFile file(path);
  // QSaveFile writes a temporary file beside the entry and renames it only on commit, so a failed
  // write leaves the old entry intact.
  if (!file.open(QIODevice::WriteOnly) || file.write(entryText(program)) < 0 || !file.commit()) {
    qCritical() << "  cannot write the autostart entry" << path << file.errorString();
    return AutostartChange::Failed;
  }
  return AutostartChange::Done;
}

AutostartChange removeAutostartEntry(const QString& folder, const QString& name,
                                     const QString& program) {
  if (!isPlainName(name)) return AutostartChange::Failed;
  const QString path = entryPath(folder, name);
  const QFileInfo existing(path);
  // Nothing there counts as already removed.
  if (!existing.exists() && !existing.isSymLink()) return AutostartChange::Done;
  if (!startsProgram(path, program)) {
    qWarning() << "  the autostart entry" << path << "starts another program; not removed";
    return AutostartChange::NotOurs;
  }
  if (!QFile::remove(path)) {
    qCritical() << "  cannot remove the autostart entry" << path;
    return AutostartChange::Failed;
  }
  return AutostartChange::Done;
}

}  // namespace ravix
