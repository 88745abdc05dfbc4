// Test support for Ravix's settings files as another program sees them while Ravix runs: a profile
// with the click-method toggle bound, the keys of a file read as another program reads them, the
// toggle pressed and its answer waited for, an editor's saves in place and by rename, and what
// Ravix logged of its settings files for a failure message.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <chrono>
#include <string>

#include "RavixProcessTesting.h"

namespace ravix::testing {

inline constexpr const char* kToggleHotKey = "Ctrl+Alt+B";  // the click method: Blink, Dwell

inline QByteArray contentsOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The keys and values of a settings file, read as another program reads it.
inline QMap<QString, QString> settingsIn(const QString& path) {
  const QSettings settings(path, QSettings::IniFormat);
  QMap<QString, QString> keys;
  for (const QString& key : settings.allKeys()) keys[key] = settings.value(key).toString();
  return keys;
}

// The keys of `before` that `after` lacks, for a failure message.
inline QStringList keysLost(const QMap<QString, QString>& before,
                            const QMap<QString, QString>& after) {
  QStringList lost;
  for (const QString& key : before.keys()) {
    if (!after.contains(key)) lost << key;
  }
  return lost;
}

// A profile with the toggle bound and settings in several groups, as a person's profile holds;
// its path.
inline QString writeProfile(const OwnWorld& world) {
  bindHotKey(world, QStringLiteral("toggle_dwell_or_blink"), kToggleHotKey);
  QSettings profile(world.profileSettingsFile(), QSettings::IniFormat);
  profile.setValue(QStringLiteral("Blink/enable_blink_click"), true);
  profile.setValue(QStringLiteral("Eye_Dwell/enable_eye_dwell_click"), false);
  profile.setValue(QStringLiteral("Calibration/note"), QStringLiteral("nine points"));
  profile.setValue(QStringLiteral("LiveView/note"), QStringLiteral("shown"));
  profile.setValue(QStringLiteral("Scrolling/edited_by"), QStringLiteral("nobody"));
  profile.sync();
  return world.profileSettingsFile();
}

inline int clickMethodChanges(const OwnWorld& world) {
  return world.logText().count(QStringLiteral("Click Method changed to"));
}

// Presses the toggle and waits for Ravix to answer it; with the test failed when it did not.
inline void pressToggle(const OwnWorld& world) {
  using namespace std::chrono_literals;
  const int before = clickMethodChanges(world);
  pressHotKey(kToggleHotKey);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(pollUntil([&] { return clickMethodChanges(world) > before; }, 10s))
      << "waited 10 s for Ravix to answer the click-method hot key";
}

// What Ravix logged of its settings files, for a failure message.
inline std::string settingsLog(const OwnWorld& world) {
  QStringList lines;
  for (const QString& line : world.logText().split('\n')) {
    if (line.contains(QStringLiteral("settings file")) ||
        line.contains(QStringLiteral("setting ")) || line.contains(QStringLiteral("Settings ")) ||
        line.contains(QStringLiteral("again"))) {
      lines << line;
    }
  }
  return lines.join('\n').toStdString();
}

// Blink on and dwell off, or the other way: a person who clicks by gaze can always click.
inline void expectOneClickMethod(const QString& profile) {
  const QMap<QString, QString> keys = settingsIn(profile);
  EXPECT_NE(keys.value(QStringLiteral("Blink/enable_blink_click")),
            keys.value(QStringLiteral("Eye_Dwell/enable_eye_dwell_click")))
      << "both click methods on, or none:\n"
      << contentsOf(profile).toStdString();
}

// The names in `folder` that begin with `prefix`.
inline QStringList namesIn(const QString& folder, const QString& prefix) {
  return QDir(folder).entryList({prefix + '*'}, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// Writes `bytes` to `path` in place, as an editor that saves into the file itself.
inline bool writeInPlace(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Writes `bytes` to a new file beside `path` renamed over it, as an editor that saves by rename.
inline bool writeByRename(const QString& path, const QByteArray& bytes) {
  const QString made = path + QStringLiteral(".editor");
  return writeInPlace(made, bytes) && ::rename(qPrintable(made), qPrintable(path)) == 0;
}

}  // namespace ravix::testing
