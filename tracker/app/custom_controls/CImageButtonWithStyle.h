// CImageButtonWithStyle: a push button of the main dialog's tool bar that shows a picture (a
// bitmap or an icon) instead of text. While button themes are on, it draws the themed push
// button face itself through the application's QStyle (the face for its state: normal, hot,
// pressed, disabled or defaulted) and places its picture on the face (ImageButtonFace); with
// themes off, or without a picture, the plain push button draws itself. imageIndex is the
// picture the button shows now, set and read by the main dialog.
//
// User-interface thread only.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <cstdint>

#include "ImageButtonFace.h"

namespace vistrel {

// Whether the image buttons draw themed faces (on at start). Off, they are drawn entirely as
// plain push buttons, as where no visual style is available.
bool ButtonThemesActive();
void SetButtonThemesActive(bool active);

class CImageButtonWithStyle : public QPushButton {
  Q_OBJECT

 public:
  explicit CImageButtonWithStyle(QWidget* parent = nullptr);

  // The picture, drawn at its own size: a bitmap (greyed while disabled) or an icon (drawn as
  // it is, over a content area lightened with grey while disabled). Setting one drops the
  // other; a null picture leaves a plain push button.
  void SetBitmap(const QPixmap& bitmap);
  void SetPictureIcon(const QIcon& icon, const QSize& size);
  // Left, right, top and bottom alignment of the picture on the face; centred otherwise.
  void SetPictureAlignment(Qt::Alignment alignment) { alignment_ = alignment; }

  // The index of the picture shown, 0 after construction.
  std::int32_t imageIndex = 0;

  // The face the theme draws for the button's state now.
  ButtonFace Face() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  enum class Picture { kNone, kBitmap, kIcon };

  QSize PictureSize() const;

  Picture picture_ = Picture::kNone;
  QPixmap bitmap_;
  Qt::Alignment alignment_ = {};
};

}  // namespace vistrel
