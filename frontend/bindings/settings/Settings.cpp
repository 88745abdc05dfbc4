// A view of the settings store shaped like the Qt settings class.
#include "Settings.h"

#include <QSet>

#include "ProgramSettings.h"
#include "SettingsStore.h"

namespace ravix {
namespace {

// A key as the Qt settings class takes it: no empty parts, no slash at either end.
QString normalisedKey(const QString& key) {
  // Empty parts are dropped, so "/Hub//color/" becomes "Hub/color" and an empty key or group stays
  // empty.
  return key.split(u'/', Qt::SkipEmptyParts).join(u'/');
}

}  // namespace

Settings::Settings() : files_(profileSettingsFiles()) {}

Settings::Settings(const QString& file) : Settings(QStringList{file}) {}

// Each file is followed by the store as a profile file, so reads and changes through this object
// find it in memory.
Settings::Settings(const QStringList& files) : files_(files) {
  for (const QString& file : files_) {
    SettingsStore::instance().follow(file, SettingsStore::Use::Profile);
  }
}

// An object destroyed without sync still ends its open change, so what it changed gets written.
Settings::~Settings() {
  if (changing_) SettingsStore::instance().endChange();
}

QString Settings::fullKey(const QString& key) const {
  return normalisedKey(group() + u'/' + key);
}

// Only this object's first change opens a change in the store. Later ones join it until sync or
// the destructor ends it, so each open is matched by one end.
void Settings::noteChange() {
  if (changing_) return;
  changing_ = true;
  SettingsStore::instance().openChange();
}

// Files are asked in order, and the first that holds the key wins. With fallbacks off, only the
// first file is asked.
QVariant Settings::value(const QString& key, const QVariant& defaultValue) const {
  const QString full = fullKey(key);
  for (const QString& file : filesRead()) {
    if (const std::optional<QVariant> found = SettingsStore::instance().value(file, full)) {
      return *found;
    }
  }
  return defaultValue;
}

bool Settings::contains(const QString& key) const {
  const QString full = fullKey(key);
  for (const QString& file : filesRead()) {
    if (SettingsStore::instance().value(file, full)) return true;
  }
  return false;
}

// Changes always go to the first file, never to a fallback.
void Settings::setValue(const QString& key, const QVariant& value) {
  noteChange();
  SettingsStore::instance().change(files_.first(), fullKey(key), value);
}

void Settings::setDefaultValue(const QString& key, const QVariant& value) {
  noteChange();
  SettingsStore::instance().change(files_.first(), fullKey(key), value, true);
}

void Settings::remove(const QString& key) {
  const QString full = fullKey(key);
  // The trailing slash makes "Hub" remove "Hub" and "Hub/x" but not "Hubs/x". With an empty key,
  // below is empty too, so every key of the file matches.
  const QString below = full.isEmpty() ? QString() : full + u'/';
  noteChange();
  SettingsStore& store = SettingsStore::instance();
  QStringList removed;
  {
    // The copy goes before the changes, which then change the store's settings in place.
    const IniSettings settings = store.settingsOf(files_.first());
    for (auto it = settings.constBegin(); it != settings.constEnd(); ++it) {
      if (it.key() == full || it.key().startsWith(below)) removed.append(it.key());
    }
  }
  for (const QString& gone : removed) store.change(files_.first(), gone, std::nullopt);
}

// The groups are set aside so that remove of an empty key covers the whole file rather than the
// current group, then put back.
void Settings::clear() {
  const QStringList groups = groups_;
  groups_.clear();
  remove(QString());
  groups_ = groups;
}

void Settings::beginGroup(const QString& prefix) { groups_.append(normalisedKey(prefix)); }

void Settings::endGroup() {
  if (!groups_.isEmpty()) groups_.removeLast();
}

QString Settings::group() const { return normalisedKey(groups_.join(u'/')); }

// Keys from earlier files come first and a later file's duplicates are dropped. The sort then
// orders them, so the result does not depend on file order.
QStringList Settings::keysBelowGroup() const {
  const QString prefix = group().isEmpty() ? QString() : group() + u'/';
  QSet<QString> seen;
  QStringList keys;
  for (const QString& file : filesRead()) {
    const IniSettings settings = SettingsStore::instance().settingsOf(file);
    for (auto it = settings.constBegin(); it != settings.constEnd(); ++it) {
      if (!it.key().startsWith(prefix)) continue;
      const QString relative = it.key().sliced(prefix.size());
      if (!seen.contains(relative)) {
        seen.insert(relative);
        keys.append(relative);
      }
    }
  }
  keys.sort();
  return keys;
}

QStringList Settings::allKeys() const { return keysBelowGroup(); }

QStringList Settings::childKeys() const {
  QStringList keys;
  for (const QString& key : keysBelowGroup()) {
    if (!key.contains(u'/')) keys.append(key);
  }
  return keys;
}

// For a key such as "Blink/blink_sounds" the group is "Blink". Groups follow the sorted keys, each
// named once.
QStringList Settings::childGroups() const {
  QStringList groups;
  for (const QString& key : keysBelowGroup()) {
    const qsizetype slash = key.indexOf(u'/');
    if (slash > 0 && !groups.contains(key.first(slash))) groups.append(key.first(slash));
  }
  return groups;
}

// When no change is open this does nothing. Clearing changing_ also keeps the destructor from
// ending the change a second time.
void Settings::sync() {
  if (!changing_) return;
  changing_ = false;
  SettingsStore::instance().endChange();
}

QString Settings::fileName() const { return files_.first(); }

// Only the first file is checked; the fallbacks' form is not reported.
Settings::Status Settings::status() const {
  return SettingsStore::instance().wellFormed(files_.first()) ? NoError : FormatError;
}

}  // namespace ravix
