// The pictures a setting editor draws: the tile, its highlight and shading, the wheel's border,
// the arrows, the apply and cancel buttons, the open editor's background and the setting's icon.
// They are read from the images folder beside the program; a missing file is an empty picture,
// which draws nothing.
//
// GUI thread.
#pragma once

#include <QPixmap>
#include <QString>

#include "ProgramFiles.h"

namespace ravix {

struct SettingsWidgetPictures {
  QPixmap greyBox;        // "GreyBox.png": the tile
  QPixmap dialBorder;     // "DialBorder.png": the unlocked wheel's border
  QPixmap bevelShadow;    // "BevelShadow.png"
  QPixmap basicShape;     // "BasicShape.png"
  QPixmap greenStroke;    // "GreenStroke.png": the highlight
  QPixmap up;             // "sIcon_up.png"
  QPixmap doubleUp;       // "sIcon_doubleUp.png"
  QPixmap down;           // "sIcon_down.png"
  QPixmap doubleDown;     // "sIcon_doubleDown.png"
  QPixmap navBackground;  // "sIcon_nav_bg.png": the open editor's background
  QPixmap apply;          // "sIcon_apply.png"
  QPixmap cancel;         // "sIcon_cancel.png"
  QPixmap icon;           // the setting's icon; "smooth.png" until one is set

  void load();
};

}  // namespace ravix
