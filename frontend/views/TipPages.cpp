// Finding the tip and overview pages.
#include "TipPages.h"

#include <QDebug>
#include <QDir>

#include "platform/DataFolders.h"

namespace ravix {

QString helpFolder() { return QString::fromStdString((platform::programDir() / "doc").string()); }

QString findDocFolder(const QString& localeName) {
  const QString language = localeName.left(2);
  if (language.isEmpty()) return {};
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
