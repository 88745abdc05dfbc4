// The names a profile may have.
#include "ProfileName.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>

namespace ravix {

// The checks run in order and the first that fails gives the reason, so "/" alone is refused for
// its slash. The length is counted in bytes of the file system's encoding, not in characters: with
// UTF-8, 128 times "ë" is 128 characters but 256 bytes, over kMaxProfileNameBytes.
QString whyNotAProfileName(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("it is empty");
  if (name == QLatin1String(".") || name == QLatin1String("..")) {
    return QStringLiteral("it names no folder of its own");
  }
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) {
    return QStringLiteral("it holds \"/\" or \"\\\"");
  }
  if (name.contains(QChar(0))) return QStringLiteral("it holds a NUL character");
  if (QFile::encodeName(name).size() > kMaxProfileNameBytes) {
    return QStringLiteral("it is longer than a folder name can be (%1 bytes)")
        .arg(kMaxProfileNameBytes);
  }
  return QString();
}

bool isAcceptableProfileName(const QString& name) { return whyNotAProfileName(name).isEmpty(); }

// Falls back to the untranslated "Profile" when a translation would itself be refused, so the
// default name is always acceptable.
QString defaultProfileName() {
  const QString translated = QCoreApplication::translate("Hub", "Profile");
  return isAcceptableProfileName(translated) ? translated : QStringLiteral("Profile");
}

QString acceptedProfileName(const QString& name) {
  if (isAcceptableProfileName(name)) return name;
  qWarning().noquote() << QStringLiteral(
                              "  Profiles/current_profile \"%1\" does not name a folder inside the "
                              "profiles folder (%2); the profile \"%3\" is used")
                              .arg(name, whyNotAProfileName(name), defaultProfileName());
  return defaultProfileName();
}

}  // namespace ravix
