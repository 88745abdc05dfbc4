// The trigger button that sets the scrolling target.
#include "RavixSetScrollingTargetWidget.h"

#include "ToolbarPassState.h"

namespace ravix {

// The object name and tool tip use different word orders; the help text and page are set here
// once, for every copy of this button.
RavixSetScrollingTargetWidget::RavixSetScrollingTargetWidget(const QString& iconPath,
                                                             QWidget* parent)
    : RavixTriggerWidget(iconPath, parent) {
  setObjectName(QStringLiteral("Set Target Scrolling"));
  setToolTip(tr("Set Scrolling Target"));
  setWhatsThis(
      tr("This is used to specify the scrolling target to be used by the Scroll Up, Scroll Down, "
         "and Toggle Scrolling functions. The next click sets where the mouse will reside while "
         "scrolling is commanded.<p>If scrolling is still not occurring on the window, be sure "
         "to also left click on the window to put it in focus, besides using this tool to focus "
         "the window."));
  setHelpPage(QStringLiteral("UUU"));
}

// The state lives in toolbarPassState(), so each copy of this kind reads and writes the same
// value.
void RavixSetScrollingTargetWidget::setState(int state) {
  toolbarPassState().scrollingTargetState = state;
}
int RavixSetScrollingTargetWidget::state() const { return toolbarPassState().scrollingTargetState; }
// qobject_cast gives null for a null or other-kind sender, so handleDelayOff's null counts as
// another kind.
bool RavixSetScrollingTargetWidget::isSameKind(QObject* other) const {
  return qobject_cast<RavixSetScrollingTargetWidget*>(other) != nullptr;
}

void RavixSetScrollingTargetWidget::connectToToolbar(QObject* manager) {
  if (manager) {
    connect(this, SIGNAL(doSetScrollingTarget()), manager, SIGNAL(doSetScrollingTarget()));
  }
  RavixTriggerWidget::connectToToolbar(manager);
}

// The manager relays this signal; the next click then picks the target.
void RavixSetScrollingTargetWidget::markAction() { emit doSetScrollingTarget(); }
void RavixSetScrollingTargetWidget::lockAction() { setState(0); }

// select() has already emitted clearLocks(this), unlocking other kinds, and set state 2 with the
// sub-icon on; this returns at once to 0, sub-icon off, mark cleared, so the kind never stays
// locked.
void RavixSetScrollingTargetWidget::afterLock() {
  setState(0);
  turnSubIconOn(false);
  RavixWidget::clearMark();
}

// A null sender, from handleDelayOff, takes the other-kind path: state 1 drops to 0 without
// clearing the mark here.
void RavixSetScrollingTargetWidget::clearMark(RavixWidget* sender) {
  if (isSameKind(sender)) {
    RavixTriggerWidget::clearMark(sender);  // copies show the mark of their kind
    return;
  }
  if (state() == 1) setState(0);
}

}  // namespace ravix
