// The settings window's close button: selecting it hides the settings window (the Hub's window)
// until the toolbar's Settings button shows it again. GUI thread only.
#pragma once

#include "RavixActionWidget.h"

namespace ravix {

class RavixHideHubWidget : public RavixActionWidget {
  Q_OBJECT

 public:
  // Object name "Hide Settings", id "HIDE_SETTINGS", its tool tip, help text and help page.
  RavixHideHubWidget(const QString& iconPath, QWidget* parent);

  // Emits hideHub().
  void select() override;

 signals:
  void hideHub();
};

}  // namespace ravix
