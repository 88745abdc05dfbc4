// The click-kind trigger buttons: their texts, actions and the left click's start-up lock.
#include "ClickTriggerWidgets.h"

#include <QtDebug>

#include "ToolbarPassState.h"

namespace ravix {
namespace {

// Every click kind here queues its requests on this one queue.
constexpr int kClickQueue = kHakmarPrimaryQueue;
const QString kHelpPage = QStringLiteral("UUU");

// Object name, tool tip and help text, the same for every copy of a kind.
template <typename Button>
void describe(Button& button, const char* objectName, const char* toolTip, const char* help) {
  // The object name is the same in every language, while the tool tip and help text go through the
  // class's tr.
  button.setObjectName(QString::fromLatin1(objectName));
  button.setToolTip(Button::tr(toolTip));
  button.setWhatsThis(Button::tr(help));
  button.setHelpPage(kHelpPage);
}

}  // namespace

// Left click.

RavixLeftClickTriggerWidget::RavixLeftClickTriggerWidget(const QString& iconPath, QWidget* parent)
    : RavixTriggerWidget(iconPath, parent) {
  describe(*this, "Left Click", "Left Click",
           "This performs a left click with the cursor the next time a \"click\" is performed.");
}
// All copies of a kind read and write one value in the shared pass state, so a state set through
// one button shows on every button of that kind.
void RavixLeftClickTriggerWidget::setState(int state) { toolbarPassState().leftClickState = state; }
int RavixLeftClickTriggerWidget::state() const { return toolbarPassState().leftClickState; }
bool RavixLeftClickTriggerWidget::isSameKind(QObject* other) const {
  return qobject_cast<RavixLeftClickTriggerWidget*>(other) != nullptr;
}
void RavixLeftClickTriggerWidget::connectToToolbar(QObject* manager) {
  if (manager) {
    // In this file only the left click answers the manager's store and restore signals, so only
    // its lock is kept across them.
    connect(manager, SIGNAL(restoreLeftClickState()), this, SLOT(restoreState()));
    connect(manager, SIGNAL(storeLeftClickState()), this, SLOT(storeState()));
  }
  RavixTriggerWidget::connectToToolbar(manager);
}
void RavixLeftClickTriggerWidget::markAction() {
  emit enqueueAction(kClickQueue, DO_LEFT_CLICK, true);
}
void RavixLeftClickTriggerWidget::lockAction() { emit setPrimaryAction(DO_LEFT_CLICK); }
void RavixLeftClickTriggerWidget::storeState() {
  // State 2 goes with the lock, as restoreState and readSettings set it just before calling
  // lockAction.
  toolbarPassState().storedLeftClickLock = state() == 2;
}
void RavixLeftClickTriggerWidget::restoreState() {
  // Nothing is restored unless storeState saw the lock. Restoring repeats readSettings' three
  // steps: the state, the primary action, then the sub-icon.
  if (!toolbarPassState().storedLeftClickLock) return;
  setState(2);
  lockAction();
  turnSubIconOn(true);
}
void RavixLeftClickTriggerWidget::readSettings() {
  // The dwell and hide-on-click settings apply to this button like to every other.
  RavixTriggerWidget::readSettings();
  ToolbarPassState& pass = toolbarPassState();
  // Auto-click applies only on the first read of the pass; later reads leave the left click as it
  // is.
  if (!pass.firstLeftClickSettingsRead) return;
  pass.firstLeftClickSettingsRead = false;
  // Without a source the default struct applies, whose enableAutoClick is true.
  const bool autoClick = settingsSource() ? settingsSource()->read().enableAutoClick
                                          : ButtonSettings{}.enableAutoClick;
  qDebug() << "void __thiscall RavixLeftClickTriggerWidget::readSettings(void)"
           << "enable_auto_click" << autoClick;
  // Auto-click on and not yet locked: lock the left click. Auto-click on and already locked:
  // nothing changes.
  if (autoClick && state() != 2) {
    setState(2);
    lockAction();
    turnSubIconOn(true);
    return;
  }
  // Auto-click off: the lock is cleared and the manager is asked to restore its primary action.
  if (!autoClick) {
    clearLock(nullptr);
    emit restorePrimaryAction();
  }
}

// Right click.

RavixRightClickTriggerWidget::RavixRightClickTriggerWidget(const QString& iconPath, QWidget* parent)
    : RavixTriggerWidget(iconPath, parent) {
  describe(*this, "Right Click", "Right Click",
           "This performs a right click with the cursor the next time a \"click\" is performed.");
}
void RavixRightClickTriggerWidget::setState(int state) {
  toolbarPassState().rightClickState = state;
}
int RavixRightClickTriggerWidget::state() const { return toolbarPassState().rightClickState; }
bool RavixRightClickTriggerWidget::isSameKind(QObject* other) const {
  return qobject_cast<RavixRightClickTriggerWidget*>(other) != nullptr;
}
void RavixRightClickTriggerWidget::markAction() {
  emit enqueueAction(kClickQueue, DO_RIGHT_CLICK, true);
}
void RavixRightClickTriggerWidget::lockAction() { emit setPrimaryAction(DO_RIGHT_CLICK); }

// Double click.

RavixDoubleLeftClickTriggerWidget::RavixDoubleLeftClickTriggerWidget(const QString& iconPath,
                                                                     QWidget* parent)
    : RavixTriggerWidget(iconPath, parent) {
  describe(*this, "Double Click", "Double Click",
           "This performs a double click with the cursor the next time a \"click\" is "
           "performed.");
}
void RavixDoubleLeftClickTriggerWidget::setState(int state) {
  toolbarPassState().doubleLeftClickState = state;
}
int RavixDoubleLeftClickTriggerWidget::state() const {
  return toolbarPassState().doubleLeftClickState;
}
bool RavixDoubleLeftClickTriggerWidget::isSameKind(QObject* other) const {
  return qobject_cast<RavixDoubleLeftClickTriggerWidget*>(other) != nullptr;
}
void RavixDoubleLeftClickTriggerWidget::markAction() {
  emit enqueueAction(kClickQueue, DO_DOUBLE_LEFT_CLICK, true);
}
void RavixDoubleLeftClickTriggerWidget::lockAction() {
  emit setPrimaryAction(DO_DOUBLE_LEFT_CLICK);
}

// Triple click.

RavixTripleLeftClickTriggerWidget::RavixTripleLeftClickTriggerWidget(const QString& iconPath,
                                                                     QWidget* parent)
    : RavixTriggerWidget(iconPath, parent) {
  describe(*this, "Triple Click", "Triple Click",
           "This performs a triple click with the cursor the next time a \"click\" is "
           "performed.");
}
void RavixTripleLeftClickTriggerWidget::setState(int state) {
  toolbarPassState().tripleLeftClickState = state;
}
int RavixTripleLeftClickTriggerWidget::state() const {
  return toolbarPassState().tripleLeftClickState;
}
bool RavixTripleLeftClickTriggerWidget::isSameKind(QObject* other) const {
  return qobject_cast<RavixTripleLeftClickTriggerWidget*>(other) != nullptr;
}
void RavixTripleLeftClickTriggerWidget::markAction() {
  emit enqueueAction(kClickQueue, DO_TRIPLE_LEFT_CLICK, true);
}
void RavixTripleLeftClickTriggerWidget::lockAction() {
  emit setPrimaryAction(DO_TRIPLE_LEFT_CLICK);
}

// Free drag.

RavixDragClickTriggerWidget::RavixDragClickTriggerWidget(const QString& iconPath, QWidget* parent)
    : RavixTriggerWidget(iconPath, parent) {
  describe(*this, "Free Drag", "Free Drag",
           "This performs a real time drag click with the cursor across the next two "
           "\"clicks\".");
}
void RavixDragClickTriggerWidget::setState(int state) { toolbarPassState().freeDragState = state; }
int RavixDragClickTriggerWidget::state() const { return toolbarPassState().freeDragState; }
bool RavixDragClickTriggerWidget::isSameKind(QObject* other) const {
  return qobject_cast<RavixDragClickTriggerWidget*>(other) != nullptr;
}
void RavixDragClickTriggerWidget::markAction() {
  // A free drag queues a press and then a release, so it takes the next two clicks; only the press
  // is queued with true.
  emit enqueueAction(kClickQueue, DO_LEFT_DOWN, true);
  emit enqueueAction(kClickQueue, DO_LEFT_UP, false);
}
// Locked, the press and release become a primary pair, so every later pair of clicks drags.
void RavixDragClickTriggerWidget::lockAction() { emit setPrimaryActions(DO_LEFT_DOWN, DO_LEFT_UP); }

// Straight-line drag.

RavixStraightDragTriggerWidget::RavixStraightDragTriggerWidget(const QString& iconPath,
                                                               QWidget* parent)
    : RavixTriggerWidget(iconPath, parent) {
  describe(*this, "Straight Drag", "Straight Drag Click",
           "This performs a straight-line drag click with the cursor after two more \"clicks\" "
           "are performed.");
}
void RavixStraightDragTriggerWidget::setState(int state) {
  toolbarPassState().straightDragState = state;
}
int RavixStraightDragTriggerWidget::state() const { return toolbarPassState().straightDragState; }
bool RavixStraightDragTriggerWidget::isSameKind(QObject* other) const {
  return qobject_cast<RavixStraightDragTriggerWidget*>(other) != nullptr;
}
void RavixStraightDragTriggerWidget::connectToToolbar(QObject* manager) {
  // The straight drag forwards its own signal to the manager's signal of the same name. Because
  // markAction only emits it, marking reaches nothing until connectToToolbar has had a manager.
  if (manager) connect(this, SIGNAL(doStraightDragClick()), manager, SIGNAL(doStraightDragClick()));
  RavixTriggerWidget::connectToToolbar(manager);
}
void RavixStraightDragTriggerWidget::markAction() { emit doStraightDragClick(); }
// Unlike the other kinds, marking emits a signal instead of queueing, while locking still sets a
// primary pair, DO_SLD_A then DO_SLD_B.
void RavixStraightDragTriggerWidget::lockAction() { emit setPrimaryActions(DO_SLD_A, DO_SLD_B); }

}  // namespace ravix
