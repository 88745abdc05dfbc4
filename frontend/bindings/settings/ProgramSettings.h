// Where the front end's settings live: the organisation-wide file and the profile folders, below
// the front end's common data folder (RavixDataFolder). After setSettingsPaths, a
// default-constructed QSettings anywhere in the program opens the current profile's file (and
// reads a key missing there from the organisation-wide file).
//
// GUI thread for the functions that set paths (QSettings::setPath is process-wide); any thread for
// the others.
#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace ravix {

inline constexpr const char* kOrganisationName = "Morvane";
inline constexpr const char* kApplicationName = "Ravix";
inline constexpr const char* kApplicationVersion = "3.07.11.42";

// Makes INI the default format, points system-scope INI settings at the common data root (so
// the organisation-wide file is Morvane/Ravix.ini there) and user-scope INI settings at the
// current profile's folder (at their working copies while the program keeps them). Sets the
// application and organisation names and the version. Before either file is read, something in the
// way of its lock is moved aside (SettingsLockPath), its lines in the Windows code page are
// converted to UTF-8 (LegacyIniText), and a file with lines that are not settings is set aside
// (UnreadableSettings). Returns the current profile's name (currentProfileName).
QString setSettingsPaths();

// The path of the organisation-wide settings file ("Morvane/Ravix.ini" below the common data
// root), without opening it.
QString systemSettingsFile();

// The organisation-wide settings file, opened as INI in system scope.
QSettings systemSettings();

// `Profiles/current_profile` from the organisation-wide file (default: the translation of
// "Profile"), refused (default used, refusal logged) when it does not name a folder inside the
// profiles folder (ProfileName). Reads only.
QString currentProfileName();

// Points user-scope INI settings at the folder of profile `name` (an acceptable name), after
// making its settings file's lock path usable and converting its lines in the Windows code page.
void pointSettingsAtProfile(const QString& name);

// Makes the settings files a default-constructed QSettings opens now (the current profile's file
// and the organisation-wide file, each with its organisation-wide fallback, and the two files'
// locks) safe to open, as they were made at start: what is not a regular file there is moved
// aside and the person told, and a link where a file is written is replaced by a copy
// (SettingsFilePath, SettingsLockPath). QSettings opens them with blocking calls on whichever
// thread asks, and reads them again whenever they have changed: a FIFO that another program puts
// there while Ravix runs would otherwise hold that thread for good, and a link would be written
// through. Costs a few lstat calls when nothing is in the way; does nothing before
// setSettingsPaths. While the program keeps working copies (SettingsWorkingCopies), QSettings
// opens none of these at their names: on the GUI thread this then does nothing, and on another
// thread (SettingsFilesWatch) it brings the working copies and the files at their names together.
// Any thread.
void clearSettingsFilesInUse();

// The paths clearSettingsFilesInUse checks, with the count of their changes (`generation`).
std::vector<QByteArray> settingsPathsInUse(std::uint64_t& generation);
// Told by the watch of the settings folders (SettingsFilesWatch): it covers the paths of
// `generation` (it sees any change at them and clears them itself), or none (nullopt).
void setSettingsPathsWatched(std::optional<std::uint64_t> generation);
// Whether the watch covers the paths in use now; false from a change of the paths (another
// profile) until the watch covers the new ones.
bool settingsPathsWatched();
// clearSettingsFilesInUse when no watch covers the paths in use; two atomic loads otherwise. The
// application calls it before each event that may read or write settings
// (RavixApplication::notify), so nothing at the paths goes unchecked while the watch is not there.
void clearSettingsFilesInUseUnlessWatched();

// The folder that holds the profile folders ("Morvane/Ravix" below the common data root).
QString profilesFolder();

// The folder of the profile `name`: its folder in the profiles folder, or one of the user's own
// when a link of another user stands on the way there (reachableProfileFolder).
QString profileFolder(const QString& name);

// The settings file of the profile `name`: its folder, then "/Morvane/Ravix.ini".
QString profileSettingsFile(const QString& name);

}  // namespace ravix
