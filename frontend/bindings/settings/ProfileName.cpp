// The names a profile may have.
#include "ProfileName.h"

#include <QCoreApplication>
#include <QDebug>

namespace ravix {

bool isAcceptableProfileName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         !name.contains(QChar(0));
}

QString defaultProfileName() {
  const QString translated = QCoreApplication::translate("Hub", "Profile");
  return isAcceptableProfileName(translated) ? translated : QStringLiteral("Profile");
}

QString acceptedProfileName(const QString& name) {
  if (isAcceptableProfileName(name)) return name;
  qWarning().noquote() << QStringLiteral(
                              "  Profiles/current_profile \"%1\" does not name a folder inside the "
                              "profiles folder; the profile \"%2\" is used")
                              .arg(name, defaultProfileName());
  return defaultProfileName();
}

}  // namespace ravix
