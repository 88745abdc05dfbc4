// The zoom-click trigger button: marked once, the next click opens the magnifier and the click
// after it acts inside; locked, every click zooms. It leaves the other kinds alone (it sends no
// mark or lock relay) and follows the manager's icon refresh and the end of a zoom. GUI thread
// only.
#pragma once

#include "RavixTriggerWidget.h"

namespace ravix {

class RavixZoomClickWidget : public RavixTriggerWidget {
  Q_OBJECT

 public:
  RavixZoomClickWidget(const QString& iconPath, QWidget* parent);
  void setState(int state) override;
  int state() const override;
  bool isSameKind(QObject* other) const override;
  // Also connects the zoom signals and the manager's doUpdateIcon and endZoom.
  void connectToToolbar(QObject* manager) override;
  // off -> marked once -> locked -> off, each step followed by doUpdateIcon.
  void select() override;

 signals:
  void doZoomClick();
  void lockZoomClick(bool locked);
  void doUpdateIcon();

 public slots:
  void markAction() override;
  void lockAction() override;
  // A zoom ended: a marked-once zoom turns off, a locked one stays.
  void handleEndZoom();
  // Shows the shared state: marked once draws the mark, locked the lock sub-icon.
  void updateIcon();
  // Another kind was selected or locked: a marked-once zoom turns off.
  void clearMark(ravix::RavixWidget* sender) override;
  void clearLock(ravix::RavixWidget* sender) override;
};

}  // namespace ravix
