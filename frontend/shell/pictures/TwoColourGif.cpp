// The two-colour GIF writer (TwoColourGif.h). The picture data is LZW-coded with a clear code
// after every two pixels, so every code stays 3 bits wide and no table needs to be kept: larger
// than a compressing coder would make it, and right for a picture of a few hundred pixels.
#include "TwoColourGif.h"

#include <QFile>
#include <cstdint>
#include <vector>

namespace pictures {
namespace {

constexpr int kMinimumCodeSize = 2;  // colour indexes 0 to 3
constexpr unsigned kClearCode = 4;
constexpr unsigned kEndCode = 5;
constexpr int kCodeBits = 3;

void appendWord(QByteArray& out, int value) {
  out.append(static_cast<char>(value & 0xff));
  out.append(static_cast<char>((value >> 8) & 0xff));
}

// Codes packed least significant bit first.
class BitPacker {
 public:
  void put(unsigned code) {
    for (int bit = 0; bit < kCodeBits; ++bit) {
      if (used_ == 0) bytes_.push_back(0);
      bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | (((code >> bit) & 1u) << used_));
      used_ = (used_ + 1) % 8;
    }
  }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  int used_ = 0;
};

}  // namespace

bool saveTwoColourGif(const QImage& image, const QColor& ink, const QString& path) {
  if (image.isNull() || image.width() > 0xffff || image.height() > 0xffff) return false;
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);

  QByteArray out("GIF89a");
  appendWord(out, argb.width());
  appendWord(out, argb.height());
  // A global colour table of four entries: 0 transparent, 1 the ink, 2 and 3 unused.
  out.append(static_cast<char>(0x80 | (kMinimumCodeSize - 1)));
  out.append('\0');  // background colour index
  out.append('\0');  // no aspect ratio
  const QColor table[4] = {Qt::white, ink, Qt::white, Qt::white};
  for (const QColor& colour : table) {
    out.append(static_cast<char>(colour.red()));
    out.append(static_cast<char>(colour.green()));
    out.append(static_cast<char>(colour.blue()));
  }
  // Graphic control extension: index 0 is transparent.
  out.append("\x21\xf9\x04\x01\x00\x00\x00\x00", 8);
  // Image descriptor: the whole picture, not interlaced, no local table.
  out.append(',');
  appendWord(out, 0);
  appendWord(out, 0);
  appendWord(out, argb.width());
  appendWord(out, argb.height());
  out.append('\0');

  BitPacker codes;
  int sinceClear = 2;
  for (int y = 0; y < argb.height(); ++y) {
    for (int x = 0; x < argb.width(); ++x) {
      if (sinceClear == 2) {
        codes.put(kClearCode);
        sinceClear = 0;
      }
      codes.put(qAlpha(argb.pixel(x, y)) >= 128 ? 1u : 0u);
      ++sinceClear;
    }
  }
  codes.put(kEndCode);
  out.append(static_cast<char>(kMinimumCodeSize));
  const std::vector<std::uint8_t>& data = codes.bytes();
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t size = std::min<std::size_t>(255, data.size() - at);
    out.append(static_cast<char>(size));
    out.append(reinterpret_cast<const char*>(data.data() + at), static_cast<qsizetype>(size));
  }
  out.append('\0');  // end of the picture's data
  out.append(';');   // end of the file

  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(out) == out.size() &&
         file.flush();
}

}  // namespace pictures
