// Where the front end finds the files it names relative to itself: toolbar layouts ("./xml/"),
// pictures ("./images/"), help pages and tips ("./doc/"), sounds ("./sounds/") and translations
// ("lang") live in the program's own folder. They are found there however the program was started
// (a desktop launcher, the autostart entry, a shell in another folder), never in the working
// directory. The names stay as the program gives them ("./images/x.png"); only their resolution
// happens here, in one place for every layer of the front end.
//
// programFolder() and programFile() may be called from any thread; loadProgramPicture() from the
// GUI thread (it makes a QPixmap).
#pragma once

#include <QPixmap>
#include <QString>
#include <cstdint>

namespace ravix {

// The folder of the running program's executable (build/bin for Ravix and its tests); empty when
// the executable cannot be found.
QString programFolder();

// The file that `path` names: a relative path ("./images/x.png", "xml", "images/x.png") is taken
// from the program's folder; an absolute path or a compiled-in resource (":/...") is returned as
// given; an empty path stays empty, naming no file. When the program's folder cannot be found, a
// relative path is returned as given.
QString programFile(const QString& path);
inline QString programFile(const char* path) { return programFile(QString::fromUtf8(path)); }

// The largest picture file loadProgramPicture reads.
inline constexpr std::uint64_t kMaxPictureBytes = 32 << 20;

// The picture that `path` names (resolved as programFile does). A missing or unreadable file is an
// empty picture, which draws nothing. Only a regular file of at most kMaxPictureBytes is read: a
// FIFO, a folder, a device or a larger file is refused at once, and the log says which picture and
// why. The file is read each time, but decoded only when its bytes differ from the last time.
QPixmap loadProgramPicture(const QString& path);

}  // namespace ravix
