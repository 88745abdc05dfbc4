// Where the front end's settings live: the organisation-wide file and the profile folders, below
// the front end's common data folder (RavixDataFolder). After setSettingsPaths, a
// default-constructed Settings anywhere in the program reads and changes the current profile's
// file (and reads a key missing there from the organisation-wide file), through the settings
// store (SettingsStore), which follows these files.
//
// Any thread.
#pragma once

#include <QString>
#include <QStringList>
#include <chrono>

#include "Settings.h"

namespace ravix {

inline constexpr const char* kOrganisationName = "Morvane";
inline constexpr const char* kApplicationName = "Ravix";
inline constexpr const char* kApplicationVersion = "3.07.11.42";

// How long a start waits for a settings file that another program is writing.
inline constexpr std::chrono::milliseconds kStartSettleWait{5000};

// Sets the application and organisation names and the version, has the settings store follow the
// organisation-wide file (Morvane/Ravix.ini below the common data root) and the current
// profile's file, waiting up to `settleWait` for one that another program is writing, and
// returns the current profile's name (currentProfileName).
QString setSettingsPaths(std::chrono::milliseconds settleWait = kStartSettleWait);

// The path of the organisation-wide settings file ("Morvane/Ravix.ini" below the common data
// root), without opening it.
QString systemSettingsFile();

// The organisation-wide settings file, with its own organisation-wide fallback.
Settings systemSettings();

// `Profiles/current_profile` from the organisation-wide file (default: the translation of
// "Profile"), refused (default used, refusal logged) when it does not name a folder inside the
// profiles folder (ProfileName). Reads only.
QString currentProfileName();

// Makes profile `name` (an acceptable name) the one a default-constructed Settings reads and
// changes; the store follows its file from now on (waiting as setSettingsPaths does).
void pointSettingsAtProfile(const QString& name,
                            std::chrono::milliseconds settleWait = kStartSettleWait);

// Points a default-constructed Settings at "<profileFolder>/Morvane/Ravix.ini" and, when
// `systemFolder` is given, the organisation-wide file at "<systemFolder>/Morvane/Ravix.ini" (as
// for a program or test that keeps its settings elsewhere); setSettingsPaths undoes it.
void pointSettingsAtFolders(const QString& profileFolder, const QString& systemFolder = QString());

// The files a default-constructed Settings reads: the current profile's settings file (the one
// it changes), then the organisation-wide files it reads a key from that the profile lacks.
QStringList profileSettingsFiles();

// The organisation-wide file the settings class also read for a settings file of the same
// scope: "<folder>/Morvane/Ravix.ini" gives "<folder>/Morvane.ini".
QString organisationFallbackFile(const QString& file);

// The folder that holds the profile folders ("Morvane/Ravix" below the common data root).
QString profilesFolder();

// The folder of the profile `name`: its folder in the profiles folder, or one of the user's own
// when a link of another user stands on the way there (reachableProfileFolder).
QString profileFolder(const QString& name);

// The settings file of the profile `name`: its folder, then "/Morvane/Ravix.ini".
QString profileSettingsFile(const QString& name);

}  // namespace ravix
