// The tips panel's own gaze buttons: hide the panel, the next tip, the previous tip. Each is a
// one-shot button whose selection emits its one signal; the panel connects them. They have no
// id and no help page. GUI thread only.
#pragma once

#include "RavixActionWidget.h"

namespace ravix {

class RavixHideTipWidget : public RavixActionWidget {
  Q_OBJECT
 public:
  RavixHideTipWidget(const QString& iconPath, QWidget* parent);
  void select() override;
 signals:
  void hideTipWidget();
};

class RavixAdvanceTipWidget : public RavixActionWidget {
  Q_OBJECT
 public:
  RavixAdvanceTipWidget(const QString& iconPath, QWidget* parent);
  void select() override;
 signals:
  void advanceTipWidget();
};

class RavixPreviousTipWidget : public RavixActionWidget {
  Q_OBJECT
 public:
  RavixPreviousTipWidget(const QString& iconPath, QWidget* parent);
  void select() override;
 signals:
  void previousTipWidget();
};

}  // namespace ravix
