// The feedback page's address.
#include "FeedbackPage.h"

#include <QDebug>
#include <QRegularExpression>

#include "SettingDefaults.h"
#include "SettingsReader.h"

namespace ravix {
namespace {

const QString kHostKey = QStringLiteral("Hub/feedback_host");

// Host names of letters, digits, "-" and ".": nothing that could end the host in an address.
bool isHostName(const QString& host) {
  // The name starts and ends with a letter or digit, with dots and dashes only inside, so "/",
  // ":", "@", "?" and spaces are all refused; 253 characters is the longest DNS name.
  static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
  return host.size() <= 253 && name.match(host).hasMatch();
}

QUrl pageOn(const QString& host) {
  QUrl address;
  address.setScheme(QStringLiteral("https"));
  address.setHost(host, QUrl::StrictMode);
  address.setPath(QStringLiteral("/Ravix-feedback"));
  return address;
}

}  // namespace

QUrl feedbackPageAddress(const Settings& settings) {
  // Spaces around the setting are tolerated; an empty setting fails the pattern.
  const QString host = readTextSetting(settings, kHostKey).trimmed();
  if (isHostName(host)) {
    const QUrl address = pageOn(host);
    // QUrl stores hosts in lower case, so the setting is compared lowered. Any other rewriting by
    // QUrl sends the default host instead.
    if (address.isValid() && address.host() == host.toLower()) return address;
  }
  // The fallback bypasses isHostName and comes straight from the table of defaults.
  const QString fallback = settingDefaultValue(kHostKey).toString();
  qCritical() << "  the feedback host" << host << "is not a host name; using" << fallback;
  return pageOn(fallback);
}

}  // namespace ravix
