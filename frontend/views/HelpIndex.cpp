// The help pages' start page.
#include "HelpIndex.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace ravix {
namespace {

const QString kIndexPage = QStringLiteral("index.html");

}  // namespace

std::optional<QString> findHelpIndex(const QString& helpFolder, const QString& languageFolder) {
  QDir folder(helpFolder);
  // An empty language goes straight to the common page.
  if (!languageFolder.isEmpty()) {
    const QFileInfo localised(QDir(folder.filePath(languageFolder)).filePath(kIndexPage));
    // The language page wins over the common one. isFile means a folder named index.html does not
    // count.
    if (localised.isFile()) return localised.absoluteFilePath();
  }
  const QFileInfo common(folder.filePath(kIndexPage));
  if (common.isFile()) return common.absoluteFilePath();
  // Empty only when neither page exists as a file.
  return std::nullopt;
}

bool openHelpIndex(const QString& helpFolder, const QString& languageFolder,
                   const std::function<bool(const QUrl&)>& open) {
  // The opener is injected and called only once a page is found. Its false is logged and passed
  // on, just as a missing page gives false.
  const std::optional<QString> page = findHelpIndex(helpFolder, languageFolder);
  if (!page) {
    qWarning() << "Can't find ./doc/index.html... help docs unavailable";
    return false;
  }
  // fromLocalFile turns the absolute path into a file: URL.
  const QUrl address = QUrl::fromLocalFile(*page);
  qDebug() << "  opening" << address;
  if (!open(address)) {
    qWarning() << "  the desktop could not open" << address;
    return false;
  }
  return true;
}

}  // namespace ravix
