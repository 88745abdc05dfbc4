// The front end's settings paths.
#include "ProgramSettings.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRecursiveMutex>
#include <QThread>
#include <atomic>
#include <vector>

#include "LegacyIniText.h"
#include "ProfileFolders.h"
#include "ProfileName.h"
#include "RavixDataFolder.h"
#include "SettingsFilePath.h"
#include "SettingsLockPath.h"
#include "SettingsWorkingCopies.h"
#include "UnreadableSettings.h"

namespace ravix {
namespace {

// The root that holds the organisation folder: the folder above "Morvane".
QString settingsRoot() {
  QDir organisation(ravixOrganisationFolder());
  organisation.cdUp();
  return organisation.absolutePath();
}

// Before a settings file is read: what is not a regular file at its name or at its organisation-
// wide fallback's moved aside, a link replaced by a copy, its lock path made usable, its lines in
// the Windows code page converted, and lines that are not settings set aside.
void prepareSettingsFile(const QString& file) {
  clearSettingsFilePath(file, SettingsFileUse::Written);
  clearSettingsFilePath(organisationFallbackFile(file), SettingsFileUse::Read);
  clearSettingsLockPath(file);
  convertLegacySettingsFile(file);
  setAsideUnreadableSettings(file);
}

// A path QSettings opens by default: a settings file it reads and writes, that file's lock, or an
// organisation-wide fallback it only reads.
struct PathInUse {
  enum class Role { Written, Lock, Fallback };
  QString settingsFile;  // the file read or written (the lock's file for a lock)
  QByteArray path;       // the path checked, encoded
  Role role;
};

// Recursive: what a check logs or announces must not wait for the check it is part of.
QRecursiveMutex pathsInUseMutex;
std::vector<PathInUse> pathsInUse;  // guarded by pathsInUseMutex

// Which paths in use a watch of their folders covers: pathsGeneration counts the changes of
// pathsInUse, watchedGeneration is the one the watch covers (kNotWatched: none).
constexpr std::uint64_t kNotWatched = ~std::uint64_t{0};
std::atomic<std::uint64_t> pathsGeneration{0};
std::atomic<std::uint64_t> watchedGeneration{kNotWatched};

// Records the paths a default-constructed QSettings opens with the profile file `profileFile`.
void recordPathsInUse(const QString& profileFile) {
  using Role = PathInUse::Role;
  std::vector<PathInUse> paths;
  for (const QString& file : {profileFile, systemSettingsFile()}) {
    paths.push_back({file, QFile::encodeName(file), Role::Written});
    paths.push_back({file, QFile::encodeName(settingsLockPath(file)), Role::Lock});
    const QString fallback = organisationFallbackFile(file);
    paths.push_back({fallback, QFile::encodeName(fallback), Role::Fallback});
  }
  const QMutexLocker lock(&pathsInUseMutex);
  pathsInUse = std::move(paths);
  pathsGeneration.fetch_add(1);
}

bool isRegularFileOrMissing(const QByteArray& path) {
  struct stat info {};
  return ::lstat(path.constData(), &info) != 0 || S_ISREG(info.st_mode);
}

}  // namespace

void clearSettingsFilesInUse() {
  // With working copies, QSettings opens no file at its name: nothing needs making safe before an
  // event, and the names are looked after off the GUI thread, which is never held by the writes
  // another program may provoke at any rate.
  if (settingsWorkingCopiesInUse()) {
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) {
      syncSettingsWorkingCopies();
    }
    return;
  }
  // One thread at a time: two that found the same FIFO would both try to move it.
  const QMutexLocker lock(&pathsInUseMutex);
  for (const PathInUse& inUse : pathsInUse) {
    if (isRegularFileOrMissing(inUse.path)) continue;
    switch (inUse.role) {
      case PathInUse::Role::Written:
        clearSettingsFilePath(inUse.settingsFile, SettingsFileUse::Written);
        break;
      case PathInUse::Role::Lock:
        clearSettingsLockPath(inUse.settingsFile);
        break;
      case PathInUse::Role::Fallback:
        clearSettingsFilePath(inUse.settingsFile, SettingsFileUse::Read);
        break;
    }
  }
}

std::vector<QByteArray> settingsPathsInUse(std::uint64_t& generation) {
  const QMutexLocker lock(&pathsInUseMutex);
  generation = pathsGeneration.load();
  std::vector<QByteArray> paths;
  for (const PathInUse& inUse : pathsInUse) paths.push_back(inUse.path);
  return paths;
}

void setSettingsPathsWatched(std::optional<std::uint64_t> generation) {
  watchedGeneration.store(generation.value_or(kNotWatched));
}

bool settingsPathsWatched() { return watchedGeneration.load() == pathsGeneration.load(); }

void clearSettingsFilesInUseUnlessWatched() {
  if (!settingsPathsWatched()) clearSettingsFilesInUse();
}

QString profilesFolder() { return ravixCommonDataFolder(); }

QString profileFolder(const QString& name) {
  return reachableProfileFolder(profilesFolder(), name);
}

QString profileSettingsFile(const QString& name) {
  return profileFolder(name) + QStringLiteral("/Morvane/Ravix.ini");
}

QString systemSettingsFile() {
  return settingsRoot() + QLatin1Char('/') + QLatin1String(kOrganisationName) + QLatin1Char('/') +
         QLatin1String(kApplicationName) + QStringLiteral(".ini");
}

QSettings systemSettings() {
  return QSettings(QSettings::IniFormat, QSettings::SystemScope, QLatin1String(kOrganisationName),
                   QLatin1String(kApplicationName));
}

QString currentProfileName() {
  const QSettings system = systemSettings();
  const QVariant stored = system.value(QStringLiteral("Profiles/current_profile"));
  if (!stored.isValid()) return defaultProfileName();
  if (stored.typeId() != QMetaType::QString) return acceptedProfileName(QString());
  return acceptedProfileName(stored.toString());
}

void pointSettingsAtProfile(const QString& name) {
  clearSettingsFilePath(profileSettingsFile(name), SettingsFileUse::Written);
  clearSettingsFilePath(organisationFallbackFile(profileSettingsFile(name)), SettingsFileUse::Read);
  clearSettingsLockPath(profileSettingsFile(name));
  convertLegacySettingsFile(profileSettingsFile(name));
  const QString profileFile = profileSettingsFile(name);
  useSettingsFiles({systemSettingsFile(), organisationFallbackFile(systemSettingsFile()),
                    profileFile, organisationFallbackFile(profileFile)});
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                     settingsOpeningFolder(profileFolder(name)));
  recordPathsInUse(profileFile);
}

QString setSettingsPaths() {
  QSettings::setDefaultFormat(QSettings::IniFormat);
  QCoreApplication::setOrganizationName(QLatin1String(kOrganisationName));
  QCoreApplication::setApplicationName(QLatin1String(kApplicationName));
  QCoreApplication::setApplicationVersion(QLatin1String(kApplicationVersion));
  QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope,
                     settingsOpeningFolder(settingsRoot()));
  // Named, not opened: opening reads the file, which must not happen before it is checked.
  prepareSettingsFile(systemSettingsFile());
  useSettingsFiles({systemSettingsFile(), organisationFallbackFile(systemSettingsFile())});
  const QString profile = currentProfileName();
  prepareSettingsFile(profileSettingsFile(profile));
  pointSettingsAtProfile(profile);
  return profile;
}

}  // namespace ravix
