// Reading the start options from the command line and the INI value `options`.
#include "StartOptions.h"

#include <QDebug>
#include <QRegularExpression>
#include "Settings.h"
#include <cstdio>

#include "ProfileName.h"
#include "ProgramSettings.h"
#include "SettingsCommit.h"
#include "SettingsStore.h"

namespace ravix {
namespace {

// Takes `text` as the delay when it is a whole number of seconds within the limit; otherwise
// leaves the delay as it was and notes why.
void takeDelay(const QString& text, StartOptions& options) {
  // The pattern admits a sign so that "-5" gets the negative-delay reason rather than the
  // not-a-number one.
  static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
  // Surrounding spaces are ignored, so " 7 " gives 7, while the message quotes the text as given.
  const QString trimmed = text.trimmed();
  QString problem;
  if (!wholeNumber.match(trimmed).hasMatch()) {
    problem = QStringLiteral("it is not a whole number of seconds");
  } else if (trimmed.startsWith(QLatin1Char('-'))) {
    problem = QStringLiteral("a delay cannot be negative");
  } else {
    bool fits = false;
    // toLongLong fails only for values beyond qlonglong; "99999999999" fits and is refused by the
    // limit check instead, with the same too-long reason either way.
    const qlonglong seconds = trimmed.toLongLong(&fits);
    if (!fits || seconds > kMaxStartDelaySeconds) {
      problem = QStringLiteral("it is longer than the longest delay, %1 seconds")
                    .arg(kMaxStartDelaySeconds);
    } else {
      options.delaySeconds = static_cast<int>(seconds);
      return;
    }
  }
  // The two-argument arg fills %1 and %2, and the next arg fills the remaining %3 with the delay
  // as it stays.
  const QString line =
      QStringLiteral("Invalid modifier on -delay: \"%1\" is not taken (%2); the delay stays %3 s")
          .arg(text, problem)
          .arg(options.delaySeconds);
  qCritical().noquote() << line;
  options.refused << line;
}

void parseArguments(const QStringList& arguments, StartOptions& options) {
  QString echo = arguments.value(0);
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    echo += QLatin1Char(' ') + argument;
    const bool hasNext = i + 1 < arguments.size();
    if (argument == QLatin1String("-n")) {
      // The "l" is not consumed: the next pass sees it alone and, like the number after -delay, it
      // matches no option.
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
        takeDelay(arguments[i + 1], options);
      } else {
        qDebug() << "Invalid modifier on -delay";
      }
    }
  }
  // The echo holds every argument, known or not, and is flushed at once.
  std::printf("%s\n", qPrintable(echo));
  std::fflush(stdout);
}

void applyOptionsText(const QString& text, StartOptions& options) {
  // Plain substring tests: "-nl" wins over "-l" when both occur, and any word containing "-l",
  // such as "-log", turns the log on.
  if (text.contains(QLatin1String("-nl"))) {
    options.log = false;
  } else if (text.contains(QLatin1String("-l"))) {
    options.log = true;
  }
  if (text.contains(QLatin1String("-no_vistrel"))) options.noTrackerKill = true;
  qDebug() << "Checking for delay" << text;
  // Only a single space followed by digits matches, so "-delay x" or "-delay -5" leave the delay
  // as it was with nothing added to refused.
  static const QRegularExpression delayPattern(QStringLiteral("-delay (\\d+)"));
  const QRegularExpressionMatch match = delayPattern.match(text);
  if (match.hasMatch()) takeDelay(match.captured(1), options);
  // Tested last, "-v" turns the log back on even after "-nl" in the same text; "-verbose" matches
  // too.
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
  Settings system = systemSettings();
  const QString profile = system.value(QStringLiteral("Profiles/current_profile")).toString();
  // A missing key is written once as empty and committed; the profile file gets no such key, and
  // an absent one reads as an empty string.
  if (!system.contains(QStringLiteral("options"))) {
    system.setValue(QStringLiteral("options"), QString());
    commitSettings(system);
  }
  if (profile.isEmpty()) return system.value(QStringLiteral("options")).toString();
  Settings profileFile(profileSettingsFile(acceptedProfileName(profile)));
  return profileFile.value(QStringLiteral("options")).toString();
}

}  // namespace ravix
