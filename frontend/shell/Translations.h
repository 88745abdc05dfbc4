// The front end's translations: for a locale such as de_DE, the translators qt_de_DE and
// ravix_de_DE, each looked for first in the "lang" folder beside the program and then in the
// program's folder itself (where a Windows start would have had its working folder; files are
// never taken from the working directory). Those that load are installed in the application, so
// every tr() of the pass speaks the person's language; those that do not leave it in English.
//
// GUI thread, with the application object of the pass.
#pragma once

#include <QString>
#include <QTranslator>
#include <array>

namespace ravix {

// The locale the person chose (the profile's `locale`), else the system's.
QString translationLocale();

// Loads qt_<locale> and ravix_<locale> from `langFolder` and then from `programFolder` into the
// four translators, and installs those that loaded; returns how many did. An empty locale or "en"
// installs none.
int installTranslations(std::array<QTranslator, 4>& translators, const QString& locale,
                        const QString& langFolder, const QString& programFolder);

}  // namespace ravix
