// The front end's settings paths.
#include "ProgramSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

#include "ProfileFolders.h"
#include "ProfileName.h"
#include "RavixDataFolder.h"
#include "SettingsStore.h"

namespace ravix {
namespace {

// The root that holds the organisation folder: the folder above "Morvane".
QString settingsRoot() {
  QDir organisation(ravixOrganisationFolder());
  organisation.cdUp();
  return organisation.absolutePath();
}

// Both strings are copied out under the lock and used after it is released, so no settings store
// call runs while it is held.
QMutex currentProfileMutex;
QString currentProfileFile;  // guarded by currentProfileMutex; empty before setSettingsPaths
QString systemRootChosen;    // guarded by currentProfileMutex; empty: the common data root

// The organisation-wide file first, then its fallback: ".../Morvane/Ravix.ini", then
// ".../Morvane.ini".
QStringList systemSettingsFiles() {
  const QString system = systemSettingsFile();
  return {system, organisationFallbackFile(system)};
}

void followOrganisationWideFiles(std::chrono::milliseconds settleWait = kStartSettleWait) {
  for (const QString& file : systemSettingsFiles()) {
    SettingsStore::instance().follow(file, SettingsStore::Use::OrganisationWide, settleWait);
  }
}

}  // namespace

// Climbs two levels from the file: for "/data/Morvane/Ravix.ini", the file's folder is
// "/data/Morvane", its parent "/data" and its name "Morvane", giving "/data/Morvane.ini".
QString organisationFallbackFile(const QString& file) {
  const QFileInfo info(file);
  return QFileInfo(info.absolutePath()).absolutePath() + QLatin1Char('/') +
         QFileInfo(info.absolutePath()).fileName() + QStringLiteral(".ini");
}

QString profilesFolder() { return ravixCommonDataFolder(); }

QString profileFolder(const QString& name) {
  return reachableProfileFolder(profilesFolder(), name);
}

QString profileSettingsFile(const QString& name) {
  return profileFolder(name) + QStringLiteral("/Morvane/Ravix.ini");
}

QString systemSettingsFile() {
  QString root;
  {
    const QMutexLocker lock(&currentProfileMutex);
    root = systemRootChosen;
  }
  // An empty chosen root means the data root settingsRoot finds, which chooses between the common
  // and the local root again on each call.
  return (root.isEmpty() ? settingsRoot() : root) + QLatin1Char('/') + QLatin1String(kOrganisationName) + QLatin1Char('/') +
         QLatin1String(kApplicationName) + QStringLiteral(".ini");
}

Settings systemSettings() {
  followOrganisationWideFiles();
  return Settings(systemSettingsFiles());
}

QString currentProfileName() {
  const Settings system = systemSettings();
  const QVariant stored = system.value(QStringLiteral("Profiles/current_profile"));
  // A missing key gives the default without a log line; a value that is not a string is refused
  // like an empty name, which logs "it is empty".
  if (!stored.isValid()) return defaultProfileName();
  if (stored.typeId() != QMetaType::QString) return acceptedProfileName(QString());
  return acceptedProfileName(stored.toString());
}

void pointSettingsAtProfile(const QString& name, std::chrono::milliseconds settleWait) {
  const QString profile = profileSettingsFile(name);
  SettingsStore::instance().follow(profile, SettingsStore::Use::Profile, settleWait);
  SettingsStore::instance().follow(organisationFallbackFile(profile), SettingsStore::Use::Profile,
                                   settleWait);
  // The path is recorded only after the store follows both files, so a reader that finds it set
  // finds them followed.
  const QMutexLocker lock(&currentProfileMutex);
  currentProfileFile = profile;
}

QStringList profileSettingsFiles() {
  QString profile;
  {
    const QMutexLocker lock(&currentProfileMutex);
    profile = currentProfileFile;
  }
  // Nothing recorded yet: the current profile is pointed at first; the second call ends because
  // profileSettingsFile never returns an empty path.
  if (profile.isEmpty()) {
    pointSettingsAtProfile(currentProfileName());
    return profileSettingsFiles();
  }
  return QStringList{profile, organisationFallbackFile(profile)} + systemSettingsFiles();
}

void pointSettingsAtFolders(const QString& profileFolder, const QString& systemFolder) {
  if (!systemFolder.isEmpty()) {
    {
      const QMutexLocker lock(&currentProfileMutex);
      // The chosen root stays until setSettingsPaths clears it; systemSettingsFile and
      // systemSettings use it meanwhile.
      systemRootChosen = systemFolder;
    }
    followOrganisationWideFiles();
  }
  const QString profile = profileFolder + QStringLiteral("/Morvane/Ravix.ini");
  SettingsStore::instance().follow(profile, SettingsStore::Use::Profile);
  const QMutexLocker lock(&currentProfileMutex);
  currentProfileFile = profile;
}

// The chosen root is cleared first, so the organisation-wide files followed next, and
// currentProfileName's read from them, use the data root again.
QString setSettingsPaths(std::chrono::milliseconds settleWait) {
  {
    const QMutexLocker lock(&currentProfileMutex);
    systemRootChosen.clear();
  }
  QCoreApplication::setOrganizationName(QLatin1String(kOrganisationName));
  QCoreApplication::setApplicationName(QLatin1String(kApplicationName));
  QCoreApplication::setApplicationVersion(QLatin1String(kApplicationVersion));
  followOrganisationWideFiles(settleWait);
  const QString profile = currentProfileName();
  pointSettingsAtProfile(profile, settleWait);
  return profile;
}

}  // namespace ravix
