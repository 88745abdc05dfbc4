// A picture of the X screen saved as a PNG file, written whole or not at all.
#include "ScreenPng.h"

#include <QImage>
#include <QSaveFile>

namespace eyesim::driver {

bool SaveScreenPng(const ScreenPicture& picture, const std::string& path, std::string* whyNot) {
  if (picture.pixels == nullptr || picture.widthPix <= 0 || picture.heightPix <= 0) {
    *whyNot = "the screen's picture is empty";
    return false;
  }
  // The X image's words are 0x00RRGGBB: RGB32 reads the unused byte as opaque.
  const QImage view(reinterpret_cast<const uchar*>(picture.pixels), picture.widthPix,
                    picture.heightPix, static_cast<qsizetype>(picture.strideWords) * 4,
                    QImage::Format_RGB32);
  const QImage rgb = view.convertToFormat(QImage::Format_RGB888);
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly) || !rgb.save(&file, "PNG") || !file.commit()) {
    *whyNot = "cannot write " + path + ": " + file.errorString().toStdString();
    return false;
  }
  return true;
}

}  // namespace eyesim::driver
