// The settings window's menu button.
#include "RavixShowMenuWidget.h"

#include <QDebug>

namespace ravix {

RavixShowMenuWidget::RavixShowMenuWidget(const QString& iconPath, QWidget* parent)
    : RavixActionWidget(iconPath, parent) {
  setObjectName(QStringLiteral("Show Menu"));
  // SHOW_MENU is the id that RavixActionWidget carries for this button.
  setId(QStringLiteral("SHOW_MENU"));
  setToolTip(tr("Show Menu"));
  setWhatsThis(
      tr("This shows Ravix's menu: Profiles, Help, Restart, Exit and more. Where the desktop has "
         "a tray, the same menu is on Ravix's tray icon."));
  setHelpPage(QStringLiteral("settings_doc_tab_1.html"));
}

// Selecting only emits; the menu opens wherever showMenu is connected, and with no connection
// nothing happens.
void RavixShowMenuWidget::select() {
  qDebug() << "virtual void __thiscall RavixShowMenuWidget::select(void)";
  emit showMenu();
}

}  // namespace ravix
