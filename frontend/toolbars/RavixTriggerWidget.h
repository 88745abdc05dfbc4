// The base of the click-kind trigger buttons, which choose what the next gaze click does.
// Selecting a kind once queues its action for the next click (marked once), a second time makes
// it the action of every click (locked), a third time returns to normal. The state is shared by
// every copy of a kind (ToolbarPassState); copies show it by their mark and lock sub-icon.
// Through the toolbar manager every trigger button hears every other's mark and lock relays, so
// marking one kind unmarks the others and locking one kind unlocks the others. GUI thread only.
#pragma once

#include <QPixmap>
#include <memory>

#include "RavixWidget.h"

class QTimer;

namespace ravix {

class RavixTriggerWidget : public RavixWidget {
  Q_OBJECT

 public:
  RavixTriggerWidget(const QString& iconPath, QWidget* parent);
  ~RavixTriggerWidget() override;

  // Connects the relays and queue requests to the manager's signals of the same names (see the
  // class comment), then the base's connections.
  void connectToToolbar(QObject* manager) override;
  // off -> marked once -> locked -> off.
  void select() override;

  using RavixWidget::clearMark;

  // The kind's shared state: 0 off, 1 marked once, 2 locked.
  virtual void setState(int state) = 0;
  virtual int state() const = 0;
  // True when `other` is a button of the same kind; false for null.
  virtual bool isSameKind(QObject* other) const = 0;

 signals:
  void clearToggleMarks(ravix::RavixWidget* sender);
  void clearLocks(ravix::RavixWidget* sender);
  void addToIgnoreZoomList(ravix::RavixWidget* button);
  void removeFromIgnoreZoomList(ravix::RavixWidget* button);

 public slots:
  virtual void afterLock() {}
  virtual void markAction() = 0;
  virtual void lockAction() = 0;
  void handleDelayOff();
  // Another button (or, when null, a performed click) asks marked-once kinds to turn off.
  virtual void clearMark(ravix::RavixWidget* sender);
  // A kind was locked (`sender`), or a lock was undone (null): other kinds unlock.
  virtual void clearLock(ravix::RavixWidget* sender);

 protected:
  void showEvent(QShowEvent* event) override;
  void afterMarkCleared() override;

 private:
  bool shownOnce_ = false;
  std::unique_ptr<QTimer> delayTimer_;
  QPixmap lockSubIcon_;
};

}  // namespace ravix
