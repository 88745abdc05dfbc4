// The front end's settings paths.
#include "ProgramSettings.h"

#include <QCoreApplication>
#include <QDir>

#include "RavixDataFolder.h"

namespace ravix {
namespace {

// The root that holds the organisation folder: the folder above "Morvane".
QString settingsRoot() {
  // The parent of the organisation folder: QSettings in system scope adds the organisation and
  // application names below it, which gives Morvane/Ravix.ini there.
  QDir organisation(ravixOrganisationFolder());
  organisation.cdUp();
  return organisation.absolutePath();
}

}  // namespace

QString profilesFolder() { return ravixCommonDataFolder(); }

QString profileSettingsFile(const QString& name) {
  // Builds the same path that QSettings in user scope yields after setSettingsPaths: the profile's
  // folder, then the organisation and application names.
  return profilesFolder() + QLatin1Char('/') + name + QStringLiteral("/Morvane/Ravix.ini");
}

QSettings systemSettings() {
  return QSettings(QSettings::IniFormat, QSettings::SystemScope, QLatin1String(kOrganisationName),
                   QLatin1String(kApplicationName));
}

QString setSettingsPaths() {
  QSettings::setDefaultFormat(QSettings::IniFormat);
  QCoreApplication::setOrganizationName(QLatin1String(kOrganisationName));
  QCoreApplication::setApplicationName(QLatin1String(kApplicationName));
  QCoreApplication::setApplicationVersion(QLatin1String(kApplicationVersion));
  // The system path must be set before systemSettings() reads the current profile, and the user
  // path can only follow once that profile's name is known.
  QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, settingsRoot());
  const QString profile =
      systemSettings()
          .value(QStringLiteral("Profiles/current_profile"), QStringLiteral("Profile"))
          .toString();
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                     profilesFolder() + QLatin1Char('/') + profile);
  return profile;
}

}  // namespace ravix
