// The tip and overview pages of the front end: picture files in the program's help folder
// ("doc" beside the program), optionally in a sub-folder per language. The Hub needs at least
// one tip page to start; the tips panels page through them.
//
// Threads: any.
#pragma once

#include <QString>
#include <QStringList>

namespace ravix {

// The file name filters of the Hub's tips panel and overview panel.
inline const QStringList kTipPageFilters{QStringLiteral("Tip*.jpg")};
inline const QStringList kOverviewPageFilters{QStringLiteral("*Overview*.jpg")};

// The program's help folder: "doc" beside the program's executable.
QString helpFolder();

// The help language sub-folder for the locale name: its first two characters when they are
// letters and the help folder has a sub-folder of that name, else empty.
QString findDocFolder(const QString& localeName);

// The page files matching the filters in the help folder `root` (or its language sub-folder
// `docFolder`, when given), sorted by name, relative to `root` (so prefixed with the language
// sub-folder and "/"). Empty when there are none or the folder does not exist (logged at
// critical level).
QStringList tipPageList(const QStringList& filters, const QString& docFolder,
                        const QString& root = helpFolder());

}  // namespace ravix
