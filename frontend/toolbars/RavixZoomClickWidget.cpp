// The zoom-click trigger button.
#include "RavixZoomClickWidget.h"

#include "ToolbarPassState.h"

namespace ravix {

RavixZoomClickWidget::RavixZoomClickWidget(const QString& iconPath, QWidget* parent)
    : RavixTriggerWidget(iconPath, parent) {
  setObjectName(QStringLiteral("Zoom Click"));
  setToolTip(tr("Zoom Click"));
  setWhatsThis(
      tr("This zooms in before a click. The first click sets the centre of the zoom rectangle; "
         "the second performs the action at that point inside it. A click on the grey area "
         "outside both rectangles cancels. To zoom with another action, for example a right "
         "click, select that action's button before the zoom click or after the zoom rectangle "
         "has opened."));
  setHelpPage(QStringLiteral("UUU"));
}

// The state is kept in the shared toolbarPassState rather than in the button, so every zoom-click
// button reads and writes the same value, and a change made through one is seen by all.
void RavixZoomClickWidget::setState(int state) { toolbarPassState().zoomClickState = state; }
int RavixZoomClickWidget::state() const { return toolbarPassState().zoomClickState; }
// True for any zoom-click button, including this one. It is false for a null pointer, because
// qobject_cast of null yields null.
bool RavixZoomClickWidget::isSameKind(QObject* other) const {
  return qobject_cast<RavixZoomClickWidget*>(other) != nullptr;
}

// The string-based connections need a manager; with null they are skipped, but the base
// connections still run. doUpdateIcon goes out to the manager, and the manager's doUpdateIcon
// comes back to updateIcon, so one emit redraws every connected zoom-click button from the shared
// state.
void RavixZoomClickWidget::connectToToolbar(QObject* manager) {
  if (manager) {
    connect(this, SIGNAL(lockZoomClick(bool)), manager, SIGNAL(lockZoomClick(bool)));
    connect(this, SIGNAL(doZoomClick()), manager, SIGNAL(doZoomClick()));
    connect(this, SIGNAL(doUpdateIcon()), manager, SIGNAL(doUpdateIcon()));
    connect(manager, SIGNAL(doUpdateIcon()), this, SLOT(updateIcon()));
    connect(manager, SIGNAL(endZoom()), this, SLOT(handleEndZoom()));
  }
  RavixTriggerWidget::connectToToolbar(manager);
}

// The cycle runs 0 -> 1 -> 2 -> 0. For example, from 0 a select sets 1 and emits doZoomClick
// through markAction. From 1 it sets 2 and emits lockZoomClick(true). Any other value falls to the
// default, which resets to 0 and emits lockZoomClick(false).
void RavixZoomClickWidget::select() {
  switch (state()) {
    case 0:
      setState(1);
      markAction();
      emit doUpdateIcon();
      return;
    case 1:
      setState(2);
      lockAction();
      emit doUpdateIcon();
      return;
    default:
      setState(0);
      emit doUpdateIcon();
      emit lockZoomClick(false);
      return;
  }
}

void RavixZoomClickWidget::markAction() { emit doZoomClick(); }
void RavixZoomClickWidget::lockAction() { emit lockZoomClick(true); }

// Only the marked-once state ends with the zoom; a locked zoom (2) stays, so later clicks keep
// zooming.
void RavixZoomClickWidget::handleEndZoom() {
  if (state() != 1) return;
  setState(0);
  emit doUpdateIcon();
}

// RavixWidget::clearMark is named explicitly because the clearMark(RavixWidget*) declared here
// hides the base's parameterless overload. The mark is turned on only when absent.
void RavixZoomClickWidget::updateIcon() {
  switch (state()) {
    case 1:
      turnSubIconOn(false);
      if (!isMarked()) turnMarkOn();
      return;
    case 2:
      turnSubIconOn(true);
      RavixWidget::clearMark();
      return;
    default:
      turnSubIconOn(false);
      RavixWidget::clearMark();
      return;
  }
}

// Relays from another zoom-click button are ignored, and only the marked-once state is dropped.
// updateIcon is called directly, so only this button redraws, not the others through the manager.
void RavixZoomClickWidget::clearMark(RavixWidget* sender) {
  if (isSameKind(sender) || state() != 1) return;
  setState(0);
  updateIcon();
}

// A lock of another kind ends a marked-once zoom just as a mark does.
void RavixZoomClickWidget::clearLock(RavixWidget* sender) { clearMark(sender); }

}  // namespace ravix
