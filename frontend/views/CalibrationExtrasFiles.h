// Where the calibration extras dialog finds its pictures: names the program gives as "./images/..."
// are resolved against the program's own folder, never the working folder.
// GUI thread (QPixmap users) or any thread (the functions themselves).
#pragma once

#include <QString>
#include <QStringList>

namespace ravix {

// "./x" becomes <program folder>/x; any other path is returned as it is.
QString programFile(const QString& path);
inline QString programFile(const char* path) { return programFile(QString::fromLatin1(path)); }

// The calibration target pictures of "./images/Targets" ("*.png", "*.jpeg", "*.jpg", "*.gif"),
// sorted by name.
QStringList targetPictureFiles();

}  // namespace ravix
