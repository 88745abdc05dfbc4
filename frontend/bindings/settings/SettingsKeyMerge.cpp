// Laying Ravix's changed keys over a settings file another program changed.
#include "SettingsKeyMerge.h"

#include <QList>
#include <QSet>

namespace ravix {
namespace {

// The group given to keys that come before any "[...]" line. iniKeyName shows keys of this group
// without a group prefix.
const QByteArray kGeneral = QByteArrayLiteral("General");

// One line of an INI text, as far as the merge needs to know it.
struct IniLine {
  // Other covers blank lines, comments and any line without '=', which the merge copies unchanged.
  enum class Kind { Group, Key, Other };
  Kind kind = Kind::Other;
  QByteArray group;  // the group it is in (for a Group line: the group it opens)
  QByteArray key;    // for a Key line
  QByteArray value;  // for a Key line
};

// Strips every trailing '\n' and '\r', so "a=1\r\n" gives "a=1".
QByteArray withoutLineEnd(QByteArray line) {
  while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
  return line;
}

// The lines of `text`, each with its line end, and what each is.
std::vector<std::pair<QByteArray, IniLine>> iniLinesOf(const QByteArray& text) {
  // Each entry keeps the raw line with its line end, so lines the merge leaves alone come out byte
  // for byte.
  std::vector<std::pair<QByteArray, IniLine>> lines;
  // Keys before the first group line belong to General.
  QByteArray group = kGeneral;
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = text.indexOf('\n', start);
    // `end` points one past the newline; a last line without one runs to the end of the text. For
    // example, "a=1\nb" splits into "a=1\n" and "b".
    end = end < 0 ? text.size() : end + 1;
    const QByteArray raw = text.mid(start, end - start);
    start = end;
    // Trimming after removing the line end lets "  [G]  \r\n" be seen as a group line.
    const QByteArray line = withoutLineEnd(raw).trimmed();
    IniLine what;
    if (line.startsWith('[') && line.endsWith(']')) {
      // The name inside the brackets is trimmed too, so "[ G ]" opens group "G".
      group = line.mid(1, line.size() - 2).trimmed();
      what.kind = IniLine::Kind::Group;
    } else if (!line.startsWith(';') && !line.startsWith('#') && line.contains('=')) {
      // The split is at the first '=', so "a=b=c" gives key "a" and value "b=c".
      const qsizetype equals = line.indexOf('=');
      what.kind = IniLine::Kind::Key;
      what.key = line.left(equals).trimmed();
      what.value = line.mid(equals + 1).trimmed();
    }
    // Set for every kind of line. A Group line gets the group it has just opened, because `group`
    // was updated above.
    what.group = group;
    lines.emplace_back(raw, what);
  }
  return lines;
}

// Writes only the name and value, as given and still escaped, with a line end. The group is
// implied by where the line is placed.
QByteArray keyLine(const IniKey& key, const QByteArray& value) {
  return key.second + '=' + value + '\n';
}

}  // namespace

QMap<IniKey, QByteArray> iniKeysOf(const QByteArray& text) {
  QMap<IniKey, QByteArray> keys;
  for (const auto& [raw, line] : iniLinesOf(text)) {
    if (line.kind != IniLine::Kind::Key) continue;
    const IniKey key{line.group, line.key};
    // Only the first of a repeated key is kept.
    if (!keys.contains(key)) keys.insert(key, line.value);
  }
  return keys;
}

IniChanges iniChangesBetween(const QMap<IniKey, QByteArray>& before,
                             const QMap<IniKey, QByteArray>& after, bool withRemovals) {
  IniChanges changes;
  for (auto key = after.cbegin(); key != after.cend(); ++key) {
    const auto old = before.constFind(key.key());
    // A key that is new or has a different value takes `after`'s value. Keys whose value is the
    // same are left out.
    if (old == before.cend() || old.value() != key.value()) changes.insert(key.key(), key.value());
  }
  // When removals are not wanted, keys missing from `after` are not reported as removed.
  if (!withRemovals) return changes;
  for (auto key = before.cbegin(); key != before.cend(); ++key) {
    if (!after.contains(key.key())) changes.insert(key.key(), std::nullopt);
  }
  return changes;
}

IniMerge mergeIniChanges(const QByteArray& common, const QByteArray& theirs,
                         const IniChanges& ours) {
  IniMerge merge;
  const QMap<IniKey, QByteArray> commonKeys = iniKeysOf(common);
  const QMap<IniKey, QByteArray> theirKeys = iniKeysOf(theirs);
  // An absent key gives nullopt, the same value IniChanges uses for a removal. So "they removed
  // it" and "we removed it" compare equal.
  const auto valueIn = [](const QMap<IniKey, QByteArray>& keys,
                          const IniKey& key) -> std::optional<QByteArray> {
    const auto found = keys.constFind(key);
    return found == keys.cend() ? std::nullopt : std::optional(found.value());
  };
  for (auto change = ours.cbegin(); change != ours.cend(); ++change) {
    const std::optional<QByteArray> before = valueIn(commonKeys, change.key());
    const std::optional<QByteArray> now = valueIn(theirKeys, change.key());
    // A conflict needs their value to differ from the common one and from ours. Example: common
    // true, theirs maybe, ours false gives a conflict. If theirs had been false, or still true,
    // there would be none. A conflict does not stop our value from being written below.
    if (now != before && now != change.value()) {
      merge.conflicts.push_back({change.key(), now, change.value()});
    }
  }

  // Their lines, with the keys Ravix changed set or dropped in place; keys new to a group come
  // after the group's last key, and groups new to the file at its end.
  const auto lines = iniLinesOf(theirs);
  // Keys whose first line has been rewritten or dropped. Any later line with the same key is then
  // dropped.
  QSet<IniKey> written;
  QMap<QByteArray, qsizetype> lastKeyLineOfGroup;  // index into `lines`
  QList<QByteArray> groupsInFile;
  // Records, for each group, the index of its last Group or Key line, and the order in which
  // groups first appear. Blank and comment lines are skipped, so those that follow a group stay
  // after any keys added to it.
  for (qsizetype index = 0; index < static_cast<qsizetype>(lines.size()); ++index) {
    const IniLine& line = lines[static_cast<std::size_t>(index)].second;
    if (line.kind == IniLine::Kind::Other) continue;
    if (!groupsInFile.contains(line.group)) groupsInFile.append(line.group);
    lastKeyLineOfGroup[line.group] = index;
  }
  QMap<QByteArray, QByteArray> newKeysOfGroup;
  QList<QByteArray> newGroups;
  for (auto change = ours.cbegin(); change != ours.cend(); ++change) {
    // Only keys that are set and absent from their file need new lines. Removing a key they do not
    // have leaves nothing to do.
    if (!change.value() || theirKeys.contains(change.key())) continue;
    const QByteArray& group = change.key().first;
    newKeysOfGroup[group] += keyLine(change.key(), *change.value());
    // New groups follow the order of `ours`, which QMap keeps sorted by group and name.
    if (!groupsInFile.contains(group) && !newGroups.contains(group)) newGroups.append(group);
  }

  for (qsizetype index = 0; index < static_cast<qsizetype>(lines.size()); ++index) {
    const auto& [raw, line] = lines[static_cast<std::size_t>(index)];
    QByteArray out = raw;
    if (line.kind == IniLine::Kind::Key) {
      const IniKey key{line.group, line.key};
      const auto change = ours.constFind(key);
      if (change != ours.cend()) {
        // A key written twice keeps only its first line, the one QSettings reads.
        if (written.contains(key) || !change.value()) {
          // Clearing drops the whole line, its line end included.
          out.clear();
        } else {
          out = keyLine(key, *change.value());
        }
        written.insert(key);
      }
    }
    // The group's last line may lack a line end when it is the last line of the text. A '\n' is
    // added before the new keys, so "settings=Ctrl+Alt+S" does not run into "toggle=...".
    if (!out.isEmpty() && !out.endsWith('\n') && lastKeyLineOfGroup.value(line.group) == index &&
        newKeysOfGroup.contains(line.group)) {
      out += '\n';
    }
    merge.text += out;
    // The group's new keys go right after its last Group or Key line. The -1 default never matches
    // an index.
    if (lastKeyLineOfGroup.value(line.group, -1) == index && line.kind != IniLine::Kind::Other &&
        !newGroups.contains(line.group)) {
      merge.text += newKeysOfGroup.value(line.group);
    }
  }
  for (const QByteArray& group : newGroups) {
    // Makes sure the text ends its last line, then leaves a blank line before each new group.
    // Example: "...toggle=Ctrl+Alt+B\n" becomes "...toggle=Ctrl+Alt+B\n\n[General]\nScreenId=1\n".
    if (!merge.text.isEmpty() && !merge.text.endsWith('\n')) merge.text += '\n';
    if (!merge.text.isEmpty()) merge.text += '\n';
    merge.text += '[' + group + "]\n" + newKeysOfGroup.value(group);
  }
  return merge;
}

QString iniKeyName(const IniKey& key) {
  const QString name = QString::fromUtf8(key.second);
  // Bytes are read as UTF-8. A key in group "G" named "c" gives "G/c", while a key in General
  // gives just its name.
  return key.first == kGeneral ? name : QString::fromUtf8(key.first) + QLatin1Char('/') + name;
}

// "\n" counts as whole; "" and a text whose last line was cut off do not.
bool iniTextLooksWhole(const QByteArray& text) { return !text.isEmpty() && text.endsWith('\n'); }

}  // namespace ravix
