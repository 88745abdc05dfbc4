// The settings window's menu button, beside its close button where the desktop has no tray:
// selecting it asks for the menu that the tray icon would show (Profiles, Help, Restart, Exit and
// the rest), so that a person who has only their eyes reaches those without a tray. GUI thread
// only.
#pragma once

#include "RavixActionWidget.h"

namespace ravix {

class RavixShowMenuWidget : public RavixActionWidget {
  Q_OBJECT

 public:
  // Object name "Show Menu", id "SHOW_MENU", its tool tip, help text and help page.
  RavixShowMenuWidget(const QString& iconPath, QWidget* parent);

  // Emits showMenu().
  void select() override;

 signals:
  void showMenu();
};

}  // namespace ravix
