// Loading and installing the front end's translations.
#include "Translations.h"

#include <QCoreApplication>
#include <QLatin1String>
#include <QLocale>
#include "Settings.h"
#include <utility>

namespace ravix {

// Chooses the profile's `locale`, else the system locale's name, then loads Qt's and the program's
// files for it into four caller-owned translators, which must outlive their installation.
QString translationLocale() {
  const QString locale = Settings().value(QStringLiteral("locale")).toString();
  return locale.isEmpty() ? QLocale::system().name() : locale;
}

int installTranslations(std::array<QTranslator, 4>& translators, const QString& locale,
                        const QString& langFolder, const QString& programFolder) {
  // English is the source text and an empty locale names no file, so both install nothing.
  if (locale.isEmpty() || locale == QLatin1String("en")) return 0;
  const std::array<std::pair<QString, QString>, 4> files = {{
      {QStringLiteral("qt_") + locale, langFolder},
      {QStringLiteral("qt_") + locale, programFolder},
      {QStringLiteral("ravix_") + locale, langFolder},
      {QStringLiteral("ravix_") + locale, programFolder},
  }};
  int installed = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Translator i takes file pair i; one that fails to load is never installed, and a failed
    // install is not counted.
    if (translators[i].load(files[i].first, files[i].second) &&
        QCoreApplication::installTranslator(&translators[i])) {
      ++installed;
    }
  }
  return installed;
}

}  // namespace ravix
