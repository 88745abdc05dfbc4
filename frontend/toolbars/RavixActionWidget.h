// The base of the one-shot toolbar buttons: each kind overrides select() to emit the one signal
// that asks for its action. GUI thread only.
#pragma once

#include "RavixWidget.h"

namespace ravix {

class RavixActionWidget : public RavixWidget {
  Q_OBJECT

 public:
  RavixActionWidget(const QString& iconPath, QWidget* parent);

  // A kind without its own action only logs.
  void select() override;

 signals:
  void showHub();
};

}  // namespace ravix
