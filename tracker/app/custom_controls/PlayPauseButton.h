// PlayPauseButton: the main dialog's two play/pause buttons, image buttons with themed faces
// like every other tool button, kept as a class of their own.
#pragma once

#include "CImageButtonWithStyle.h"

namespace vistrel {

class PlayPauseButton : public CImageButtonWithStyle {
  Q_OBJECT

 public:
  using CImageButtonWithStyle::CImageButtonWithStyle;
};

}  // namespace vistrel
