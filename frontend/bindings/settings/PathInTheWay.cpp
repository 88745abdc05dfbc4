// Naming and moving aside what stands where a file of the front end goes.
#include "PathInTheWay.h"

#include <sys/stat.h>

#include <QFile>

#include "platform/PathAside.h"
#include "platform/PathDescription.h"

namespace ravix {

QString notARegularFileText(const QString& path) {
  const platform::PathDescription there =
      platform::describePath(QFile::encodeName(path).toStdString());
  // Missing, unreachable, regular and hard-linked files give an empty text. Every other kind gives
  // the description's own words.
  switch (there.kind) {
    case platform::PathKind::Missing:
    case platform::PathKind::Unreachable:
    case platform::PathKind::File:
    case platform::PathKind::HardLinkedFile:
      return QString();
    default:
      return QString::fromStdString(there.kindText);
  }
}

bool pathTaken(const QString& path) {
  // lstat looks at a link itself and does not follow it, so a link to nothing still counts as
  // taken.
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

MovedAside movePathAside(const QString& path) {
  const platform::MovedAside moved = platform::movePathAside(QFile::encodeName(path).toStdString());
  // An empty destination means the move failed, and the platform's error is passed on.
  if (moved.movedTo.empty()) return {QString(), QString::fromStdString(moved.error)};
  return {QFile::decodeName(moved.movedTo.c_str()), QString()};
}

}  // namespace ravix
