// The themed image button.
#include "CImageButtonWithStyle.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace vistrel {
namespace {

// One switch for the whole process, read on every paint of every image button, so changing it
// affects all of them at their next repaint.
bool g_buttonThemesActive = true;

// This grey is OR-ed into a disabled icon button's content area, so each colour channel there ends
// at 0x80 or above.
constexpr QRgb kDisabledIconGrey = 0x808080;

}  // namespace

bool ButtonThemesActive() { return g_buttonThemesActive; }
void SetButtonThemesActive(bool active) { g_buttonThemesActive = active; }

CImageButtonWithStyle::CImageButtonWithStyle(QWidget* parent) : QPushButton(parent) {}

void CImageButtonWithStyle::SetBitmap(const QPixmap& bitmap) {
  // A null bitmap gives kNone, so paintEvent leaves the drawing to the plain push button.
  picture_ = bitmap.isNull() ? Picture::kNone : Picture::kBitmap;
  bitmap_ = bitmap;
  // What a plain push button shows when it draws itself.
  setIcon(QIcon(bitmap));
  setIconSize(bitmap.size());
  update();
}

void CImageButtonWithStyle::SetPictureIcon(const QIcon& icon, const QSize& size) {
  picture_ = icon.isNull() ? Picture::kNone : Picture::kIcon;
  // Drops any earlier bitmap, so PictureSize and paintEvent take the icon path.
  bitmap_ = QPixmap();
  setIcon(icon);
  setIconSize(size);
  update();
}

QSize CImageButtonWithStyle::PictureSize() const {
  // A bitmap is placed at its device-independent size, so a high-DPI pixmap takes its logical
  // size; an icon takes the size given with it.
  return picture_ == Picture::kBitmap ? bitmap_.deviceIndependentSize().toSize() : iconSize();
}

ButtonFace CImageButtonWithStyle::Face() const {
  // ChooseButtonFace ranks these flags. A checkable button counts as push-like.
  ButtonFaceState state;
  state.disabled = !isEnabled();
  state.selected = isDown();
  state.hot = underMouse();
  state.pushLike = isCheckable();
  state.checked = isChecked();
  state.isDefault = isDefault();
  return ChooseButtonFace(state);
}

void CImageButtonWithStyle::paintEvent(QPaintEvent* event) {
  // With themes off or no picture, Qt draws the whole button, including its text and icon.
  if (picture_ == Picture::kNone || !ButtonThemesActive()) {
    QPushButton::paintEvent(event);
    return;
  }
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();
  option.icon = QIcon();
  // Each state bit that the face decides is cleared here and set again below from the face alone.
  // For example, a default button under the mouse gets MouseOver but not the DefaultButton
  // feature.
  option.state &= ~(QStyle::State_Sunken | QStyle::State_On | QStyle::State_MouseOver |
                    QStyle::State_HasFocus | QStyle::State_Enabled);
  option.features &= ~QStyleOptionButton::DefaultButton;
  const ButtonFace face = Face();
  switch (face) {
    case ButtonFace::kDisabled:
      // State_Enabled stays cleared, so the style draws its disabled bevel.
      break;
    case ButtonFace::kPressed:
      option.state |= QStyle::State_Enabled | QStyle::State_Sunken;
      break;
    case ButtonFace::kHot:
      option.state |= QStyle::State_Enabled | QStyle::State_MouseOver;
      break;
    case ButtonFace::kDefaulted:
      option.state |= QStyle::State_Enabled;
      option.features |= QStyleOptionButton::DefaultButton;
      break;
    case ButtonFace::kNormal:
      option.state |= QStyle::State_Enabled;
      break;
  }
  painter.drawControl(QStyle::CE_PushButtonBevel, option);
  // The content rectangle is taken from the final option, so the picture sits inside the bevel's
  // margins.
  const QRect content = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);

  // A checked checkable button also moves its picture, even when its face is hot or disabled.
  const bool moved = face == ButtonFace::kPressed || (isCheckable() && isChecked());
  const QPoint at = PlacePicture(content, PictureSize(), alignment_, moved);
  if (picture_ == Picture::kBitmap) {
    const QPixmap shown = face == ButtonFace::kDisabled
                              ? style()->generatedIconPixmap(QIcon::Disabled, bitmap_, &option)
                              : bitmap_;
    painter.drawPixmap(at, shown);
  } else {
    if (face == ButtonFace::kDisabled) {
      painter.save();
      // SourceOrDestination ORs the grey into the face: a 0x202020 face becomes 0xA0A0A0. The icon
      // is then drawn over it, not dimmed.
      painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
      painter.fillRect(content, QColor(kDisabledIconGrey));
      painter.restore();
    }
    painter.drawPixmap(at, icon().pixmap(iconSize(), QIcon::Normal));
  }
  // The focus frame is drawn last, over the picture, around the content area.
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = content;
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

}  // namespace vistrel
