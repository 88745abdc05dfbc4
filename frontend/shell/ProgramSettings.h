// Where the front end's settings live: the organisation-wide file and the profile folders, below
// the front end's common data folder (RavixDataFolder). After setSettingsPaths, a
// default-constructed QSettings anywhere in the program opens the current profile's file.
#pragma once

#include <QSettings>
#include <QString>

namespace ravix {

inline constexpr const char* kOrganisationName = "Morvane";
inline constexpr const char* kApplicationName = "Ravix";
inline constexpr const char* kApplicationVersion = "3.07.11.42";

// Makes INI the default format, points system-scope INI settings at the common data root (so
// the organisation-wide file is Morvane/Ravix.ini there) and user-scope INI settings at the
// current profile's folder. Sets the application and organisation names and the version.
// Returns the current profile's name (`Profiles/current_profile`, default "Profile").
QString setSettingsPaths();

// The organisation-wide settings file, opened as INI in system scope.
QSettings systemSettings();

// The folder that holds the profile folders ("Morvane/Ravix" below the common data root).
QString profilesFolder();

// The settings file of the profile `name`: its folder, then "/Morvane/Ravix.ini".
QString profileSettingsFile(const QString& name);

}  // namespace ravix
