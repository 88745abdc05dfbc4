// The trigger button that sets the scrolling target: the next click chooses where the pointer
// rests while scrolling is commanded. It has no lock: a second selection unlocks the other kinds
// and returns to off. GUI thread only.
#pragma once

#include "RavixTriggerWidget.h"

namespace ravix {

class RavixSetScrollingTargetWidget : public RavixTriggerWidget {
  Q_OBJECT

 public:
  RavixSetScrollingTargetWidget(const QString& iconPath, QWidget* parent);
  void setState(int state) override;
  int state() const override;
  bool isSameKind(QObject* other) const override;
  // Also connects doSetScrollingTarget to the manager's signal of that name.
  void connectToToolbar(QObject* manager) override;

 signals:
  void doSetScrollingTarget();

 public slots:
  void afterLock() override;
  void markAction() override;
  void lockAction() override;
  // Another kind was selected: a marked-once target turns off; the mark is left to the next
  // performed click. A copy of this kind marks itself.
  void clearMark(ravix::RavixWidget* sender) override;
};

}  // namespace ravix
