// Writes a picture as a GIF file of one colour on a transparent ground: Qt reads GIF files but
// cannot write them, and the help pages name a GIF picture. Build time only.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace pictures {

// Writes `image` to `path` as a GIF89a file: every pixel at least half opaque in `ink`, every
// other one transparent. False when the file cannot be written or the picture is empty or wider
// or higher than a GIF holds.
bool saveTwoColourGif(const QImage& image, const QColor& ink, const QString& path);

}  // namespace pictures
