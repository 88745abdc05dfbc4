// The settings sheet's tab control: one row of tabs that all have the same fixed size, which the
// sheet sets from its layout (width from the control's width and the page count, height 9 mm).
#pragma once

#include <QTabWidget>

namespace vistrel {

class SettingsTabs : public QTabWidget {
  Q_OBJECT

 public:
  explicit SettingsTabs(QWidget* parent = nullptr);

  // Every tab gets this size in pixels.
  void SetTabSize(int widthPix, int heightPix);
};

}  // namespace vistrel
