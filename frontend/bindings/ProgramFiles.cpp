// The program's own folder and the files named relative to it.
#include "ProgramFiles.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>

#include "platform/DataFolders.h"
#include "platform/FileContents.h"

namespace ravix {
namespace {

// Decoding a picture is most of what building the Hub's windows costs: every setting editor and
// toolbar button shows pictures that many others show too. A picture file is decoded once and its
// picture handed out again while the file holds the same bytes; a changed file is decoded anew.
// Pictures larger than this are decoded each time and not kept.
constexpr std::size_t kMaxKeptPictureBytes = 1 << 20;

struct DecodedPicture {
  std::string bytes;
  QImage picture;
};

// Only the GUI thread loads pictures (see the header), so the cache needs no lock. It keeps images,
// which outlive an application, not pixmaps, which belong to the application that made them.
QHash<QString, DecodedPicture>& decodedPictures() {
  static QHash<QString, DecodedPicture> pictures;
  return pictures;
}

}  // namespace

QString programFolder() {
  // The executable does not move while it runs: read once.
  static const QString folder = QString::fromStdString(platform::programDir().string());
  return folder;
}

QString programFile(const QString& path) {
  if (path.isEmpty() || path.startsWith(QLatin1Char(':')) || QDir::isAbsolutePath(path)) {
    return path;
  }
  const QString folder = programFolder();
  if (folder.isEmpty()) return path;
  return QDir::cleanPath(folder + QLatin1Char('/') + path);
}

QPixmap loadProgramPicture(const QString& path) {
  const QString file = programFile(path);
  if (file.isEmpty()) return QPixmap();
  if (file.startsWith(QLatin1Char(':'))) return QPixmap(file);
  // Read through the one checked route: a FIFO or a device named in a layout would otherwise hold
  // the interface thread for ever.
  const platform::FileBytes bytes =
      platform::readRegularFile(QFile::encodeName(file).toStdString(), kMaxPictureBytes);
  if (bytes.error == platform::FileReadError::Missing) return QPixmap();
  if (!bytes) {
    qWarning().noquote() << QStringLiteral("  The picture %1 is not used: %2")
                                .arg(file, QString::fromStdString(platform::describeFileReadError(
                                               bytes.error, kMaxPictureBytes)));
    return QPixmap();
  }
  const auto kept = decodedPictures().constFind(file);
  if (kept != decodedPictures().cend() && kept->bytes == bytes.bytes) {
    return QPixmap::fromImage(kept->picture);
  }
  QPixmap picture;
  picture.loadFromData(reinterpret_cast<const uchar*>(bytes.bytes.data()),
                       static_cast<uint>(bytes.bytes.size()));
  if (bytes.bytes.size() <= kMaxKeptPictureBytes) {
    // In the pixmap's own format, so that the next pixmap shares it instead of converting it.
    decodedPictures().insert(file, DecodedPicture{bytes.bytes, picture.toImage()});
  } else {
    decodedPictures().remove(file);
  }
  return picture;
}

}  // namespace ravix
