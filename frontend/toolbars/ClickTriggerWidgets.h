// The trigger buttons of the click kinds: left, right, double, triple click, free drag and
// straight-line drag. Each differs only in the action it queues for the next click (marked
// once) or makes the default click (locked), in its texts, and for the left click in its
// start-up lock and the lock the manager saves and restores. GUI thread only.
#pragma once

#include "RavixTriggerWidget.h"

namespace ravix {

class RavixLeftClickTriggerWidget : public RavixTriggerWidget {
  Q_OBJECT

 public:
  RavixLeftClickTriggerWidget(const QString& iconPath, QWidget* parent);
  void setState(int state) override;
  int state() const override;
  bool isSameKind(QObject* other) const override;

 public slots:
  // Also connects the manager's restoreLeftClickState and storeLeftClickState.
  void connectToToolbar(QObject* manager) override;
  void markAction() override;
  void lockAction() override;
  void storeState();
  void restoreState();
  // The first call of the pass locks left click when enable_auto_click is set, else unlocks it;
  // later calls only follow the base's settings.
  void readSettings() override;
};

class RavixRightClickTriggerWidget : public RavixTriggerWidget {
  Q_OBJECT

 public:
  RavixRightClickTriggerWidget(const QString& iconPath, QWidget* parent);
  void setState(int state) override;
  int state() const override;
  bool isSameKind(QObject* other) const override;

 public slots:
  void markAction() override;
  void lockAction() override;
};

class RavixDoubleLeftClickTriggerWidget : public RavixTriggerWidget {
  Q_OBJECT

 public:
  RavixDoubleLeftClickTriggerWidget(const QString& iconPath, QWidget* parent);
  void setState(int state) override;
  int state() const override;
  bool isSameKind(QObject* other) const override;

 public slots:
  void markAction() override;
  void lockAction() override;
};

class RavixTripleLeftClickTriggerWidget : public RavixTriggerWidget {
  Q_OBJECT

 public:
  RavixTripleLeftClickTriggerWidget(const QString& iconPath, QWidget* parent);
  void setState(int state) override;
  int state() const override;
  bool isSameKind(QObject* other) const override;

 public slots:
  void markAction() override;
  void lockAction() override;
};

// Marked once it queues the button going down and, without flushing that, the button going up,
// so the next two clicks drag.
class RavixDragClickTriggerWidget : public RavixTriggerWidget {
  Q_OBJECT

 public:
  RavixDragClickTriggerWidget(const QString& iconPath, QWidget* parent);
  void setState(int state) override;
  int state() const override;
  bool isSameKind(QObject* other) const override;

 public slots:
  void markAction() override;
  void lockAction() override;
};

// Straight-line drags are performed by the front end itself: marked once it asks for one.
class RavixStraightDragTriggerWidget : public RavixTriggerWidget {
  Q_OBJECT

 public:
  RavixStraightDragTriggerWidget(const QString& iconPath, QWidget* parent);
  void setState(int state) override;
  int state() const override;
  bool isSameKind(QObject* other) const override;

 signals:
  void doStraightDragClick();

 public slots:
  // Also connects doStraightDragClick to the manager's signal of that name.
  void connectToToolbar(QObject* manager) override;
  void markAction() override;
  void lockAction() override;
};

}  // namespace ravix
