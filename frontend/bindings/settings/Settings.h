// Ravix's settings as the rest of the program reads and changes them: a view of the settings
// store (SettingsStore) shaped like the Qt settings class, so reading a setting, changing it and
// walking its groups read as they always have. No file is opened here: every read is answered
// from memory and every change is applied there at once, and written off the caller's thread
// once the object's change ends (when it is synced or destroyed, and no SettingsChange is open).
//
// A default-constructed object is the current profile's settings file (setSettingsPaths), whose
// missing keys are read from the organisation-wide files, as the Qt settings class reads its
// fallbacks; systemSettings() gives the organisation-wide file; one made with a file name is that
// file alone.
//
// Any thread; one object is used by one thread at a time.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace ravix {

class Settings {
 public:
  enum Status { NoError, AccessError, FormatError };

  // The current profile's settings, with the organisation-wide files as fallbacks.
  Settings();
  // The settings file `file` alone.
  explicit Settings(const QString& file);
  // `files`: the first is read and changed, the others only read where it lacks a key.
  explicit Settings(const QStringList& files);
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const;
  bool contains(const QString& key) const;
  void setValue(const QString& key, const QVariant& value);
  // Sets `key` to a default the file lacks: should another program's file give the key a value
  // before it is written, that value stays.
  void setDefaultValue(const QString& key, const QVariant& value);
  // Removes `key` and every key below it; with an empty key, every key of the current group.
  void remove(const QString& key);
  // Removes every key of the file (not of its fallbacks).
  void clear();

  void beginGroup(const QString& prefix);
  void endGroup();
  QString group() const;
  QStringList childKeys() const;
  QStringList childGroups() const;
  QStringList allKeys() const;

  // Ends this object's change: what it changed is written within a moment, off this thread.
  void sync();
  // The file read and changed.
  QString fileName() const;
  // FormatError when that file had lines that are not settings.
  Status status() const;
  bool isWritable() const { return true; }
  // Whether a key the file lacks is read from the files after it (true at first).
  void setFallbacksEnabled(bool enabled) { fallbacks_ = enabled; }

 private:
  QString fullKey(const QString& key) const;
  void noteChange();
  // Every key ("Group/key") of the files below the current group, relative to it.
  QStringList keysBelowGroup() const;
  // The files read, in order.
  QStringList filesRead() const { return fallbacks_ ? files_ : files_.mid(0, 1); }

  QStringList files_;
  QStringList groups_;
  bool changing_ = false;
  bool fallbacks_ = true;
};

}  // namespace ravix
