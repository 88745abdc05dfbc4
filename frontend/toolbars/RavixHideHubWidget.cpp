// The settings window's close button.
#include "RavixHideHubWidget.h"

#include <QDebug>

namespace ravix {

// getId() returns "HIDE_SETTINGS", and the tests look the button up by it and by the object name.
RavixHideHubWidget::RavixHideHubWidget(const QString& iconPath, QWidget* parent)
    : RavixActionWidget(iconPath, parent) {
  setObjectName(QStringLiteral("Hide Settings"));
  setId(QStringLiteral("HIDE_SETTINGS"));
  setToolTip(tr("Hide Settings"));
  setWhatsThis(
      tr("This hides the Settings Window. To bring this window up again, click the 'Settings' "
         "icon (the large gears icon) on the Toolbar."));
  setHelpPage(QStringLiteral("settings_doc_tab_1.html"));
}

// Selecting only emits hideHub(); whatever is connected to that signal hides the window.
void RavixHideHubWidget::select() {
  qDebug() << "virtual void __thiscall RavixHideHubWidget::select(void)";
  emit hideHub();
}

}  // namespace ravix
