// Reading the start options from the command line and the INI value `options`.
#include "StartOptions.h"

#include <QDebug>
#include <QRegularExpression>
#include <QSettings>
#include <cstdio>

#include "ProfileName.h"
#include "ProgramSettings.h"
#include "SettingsCommit.h"

namespace ravix {
namespace {

void parseArguments(const QStringList& arguments, StartOptions& options) {
  QString echo = arguments.value(0);
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    echo += QLatin1Char(' ') + argument;
    const bool hasNext = i + 1 < arguments.size();
    if (argument == QLatin1String("-n")) {
      if (hasNext && arguments[i + 1] == QLatin1String("l")) {
        options.log = false;
      } else {
        qCritical() << "Invalid modifier on -n";
      }
    } else if (argument == QLatin1String("-nl")) {
      options.log = false;
    } else if (argument == QLatin1String("-l")) {
      options.log = true;
    } else if (argument == QLatin1String("-v")) {
      options.verbose = true;
    } else if (argument == QLatin1String("-delay")) {
      if (hasNext) {
        options.delaySeconds = arguments[i + 1].toInt();
      } else {
        qDebug() << "Invalid modifier on -delay";
      }
    }
  }
  std::printf("%s\n", qPrintable(echo));
  std::fflush(stdout);
}

void applyOptionsText(const QString& text, StartOptions& options) {
  if (text.contains(QLatin1String("-nl"))) {
    options.log = false;
  } else if (text.contains(QLatin1String("-l"))) {
    options.log = true;
  }
  if (text.contains(QLatin1String("-no_vistrel"))) options.noTrackerKill = true;
  qDebug() << "Checking for delay" << text;
  static const QRegularExpression delayPattern(QStringLiteral("-delay (\\d+)"));
  const QRegularExpressionMatch match = delayPattern.match(text);
  if (match.hasMatch()) options.delaySeconds = match.captured(1).toInt();
  if (text.contains(QLatin1String("-v"))) {
    options.verbose = true;
    options.log = true;
  }
}

}  // namespace

void parseStartOptions(const QStringList& arguments, const QString& optionsText,
                       StartOptions& options) {
  parseArguments(arguments, options);
  applyOptionsText(optionsText, options);
  if (options.delaySeconds != 0) qDebug() << "Delayed Start Seconds:" << options.delaySeconds;
}

QString readOptionsText() {
  QSettings system = systemSettings();
  const QString profile = system.value(QStringLiteral("Profiles/current_profile")).toString();
  if (!system.contains(QStringLiteral("options"))) {
    system.setValue(QStringLiteral("options"), QString());
    commitSettings(system);
  }
  if (profile.isEmpty()) return system.value(QStringLiteral("options")).toString();
  QSettings profileFile(profileSettingsFile(acceptedProfileName(profile)), QSettings::IniFormat);
  return profileFile.value(QStringLiteral("options")).toString();
}

}  // namespace ravix
