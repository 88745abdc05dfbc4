// Finding the tip and overview pages.
#include "TipPages.h"

#include <QDebug>
#include <QDir>
#include <algorithm>

#include "ProgramFiles.h"

namespace ravix {

QString helpFolder() { return programFile(QStringLiteral("./doc")); }

QString findDocFolder(const QString& localeName) {
  const QString language = localeName.left(2);
  // A language is letters: a locale such as ".." or "./" from a profile never names a folder
  // outside the help folder.
  const bool letters = std::all_of(language.cbegin(), language.cend(), [](QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
  });
  if (language.isEmpty() || !letters) return {};
  return QDir(helpFolder()).exists(language) ? language : QString();
}

QStringList tipPageList(const QStringList& filters, const QString& docFolder, const QString& root) {
  QDir folder(root);
  if (!docFolder.isEmpty()) {
    qDebug() << "Looking for locale!" << docFolder;
    folder.setPath(folder.filePath(docFolder));
  }
  if (!folder.exists()) {
    qCritical() << "no doc dir" << folder.path();
    return {};
  }
  QStringList pages = folder.entryList(filters, QDir::Files, QDir::Name);
  if (!docFolder.isEmpty()) {
    for (QString& page : pages) page = docFolder + QLatin1Char('/') + page;
  }
  if (pages.isEmpty()) {
    qCritical() << "no tip files";
  } else {
    qDebug() << "  found" << pages.size() << "tip files for" << filters << pages;
  }
  return pages;
}

}  // namespace ravix
