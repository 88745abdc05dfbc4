// The Hub's action-queue, key-queue and click-method slots: the toolbars' requests become calls
// of the hook thread, which fills the hook library's queues.
#include <QDebug>
#include "Settings.h"
#include <QThread>
#include <QVariant>

#include "Hub.h"
#include "ModifierKeys.h"
#include "RavixTriggerWidget.h"
#include "SettingsCommit.h"
#include "SettingsWidget.h"
#include "SettingsStore.h"

namespace ravix {
namespace {

constexpr VKeyCode kSpaceBar = 32;
constexpr int kNoQueue = 0;

// Writes `key` to the profile now, through the one writer that never writes through a link or
// into what is not a regular file (commitSettings); a write that fails is logged and told, never
// lost silently. False when the profile could not be written.
bool writeProfileValue(const QString& key, const QVariant& value) {
  Settings profile;
  profile.setValue(key, value);
  if (commitSettings(profile)) return true;
  qCritical() << "  Could not write" << key << "to" << profile.fileName();
  return false;
}

}  // namespace

// After the request reaches the hook thread, a flushing enqueue on the primary queue with zoom
// lock on also puts DO_CUSTOM_ACTION_2 at the front of that queue, ahead of the action just
// queued. Other queues, non-flushing requests, or zoom lock off leave the queue exactly as the
// hook thread built it.
void Hub::handleEnqueueAction(int queueIndex, Hakmar_Action action, bool flush) {
  qDebug() << "void __thiscall Hub::handleEnqueueAction(int,Hakmar_Action,bool)"
           << "was called with value1:" << queueIndex << " value 2:" << action
           << " value 3:" << flush;
  hooks_->enqueueAction(queueIndex, action, flush);
  if (flush && zoomLock_ && queueIndex == kHakmarPrimaryQueue) {
    hooks_->pushFrontAction(kHakmarPrimaryQueue, DO_CUSTOM_ACTION_2);
  }
}

// This two-argument form always flushes, so it takes the zoom-lock branch whenever the target is
// the primary queue.
void Hub::handleEnqueueAction(int queueIndex, Hakmar_Action action) {
  handleEnqueueAction(queueIndex, action, true);
}

// Replaces the primary queue's action. With zoom lock on, it then enqueues DO_CUSTOM_ACTION_2 with
// a flush directly through hooks_, so the front-push in handleEnqueueAction is not applied here.
void Hub::handleSetPrimaryAction(Hakmar_Action action) {
  qDebug() << "void __thiscall Hub::handleSetPrimaryAction(Hakmar_Action)"
           << "with the following Hakmar_ACTION" << action;
  hooks_->setPrimaryAction(kHakmarPrimaryQueue, action);
  if (zoomLock_) hooks_->enqueueAction(kHakmarPrimaryQueue, DO_CUSTOM_ACTION_2, true);
}

// Hands both actions to the hook thread in one call, then repeats the zoom-lock step of
// handleSetPrimaryAction.
void Hub::handleSetPrimaryActions(Hakmar_Action first, Hakmar_Action second) {
  qDebug() << "void __thiscall Hub::handleSetPrimaryActions(Hakmar_Action,Hakmar_Action)"
           << "with the following Hakmar_ACTIONS" << first << "&" << second;
  hooks_->setPrimaryActions(first, second);
  if (zoomLock_) hooks_->enqueueAction(kHakmarPrimaryQueue, DO_CUSTOM_ACTION_2, true);
}

// Without a left-click button, the hook library's own default primary action comes back. Otherwise
// the primary queue is set to DO_NOTHING, and only this branch is logged.
void Hub::handleRestorePrimaryAction() {
  if (noLeftClickButton_) {
    hooks_->restoreDefaultPrimaryAction(kHakmarPrimaryQueue);
    return;
  }
  qDebug() << "void __thiscall Hub::handleRestorePrimaryAction(void)";
  hooks_->setPrimaryAction(kHakmarPrimaryQueue, DO_NOTHING);
}

// Applies the spacebar mapping, then persists it under enable_spacebar_click. A failed write is
// only logged, because the bool result is dropped.
void Hub::doSetVKey(bool enabled) {
  qDebug() << "void __thiscall Hub::doSetVKey(bool)"
           << "with 'enabled' set to" << enabled;
  applySpacebarClick(enabled);
  writeProfileValue(QStringLiteral("enable_spacebar_click"), enabled);
}

// Changes only the hook mapping and never touches the profile. 32 maps to queue 1 when enabled and
// to kNoQueue (0) when disabled.
void Hub::applySpacebarClick(bool enabled) {
  qDebug() << (enabled ? "  Setting vKey spacebar (0x20) to Queue 1 (primary click)"
                       : "  Setting vKey spacebar (0x20) to Queue to 0  (nothing)");
  hooks_->setVKeyQueue(kSpaceBar, enabled ? kHakmarPrimaryQueue : kNoQueue);
}

// Unlike the spacebar form, the profile stores the key code itself rather than a bool. For
// example, enabling key 13 writes 13, and disabling any key writes 0.
void Hub::doSetVKey(bool enabled, VKeyCode key) {
  qDebug() << "void __thiscall Hub::doSetVKey(bool,VKeyCode)"
           << "with 'enabled' set to" << enabled;
  qDebug() << "  Setting vKey" << QString::number(key, 16)
           << (enabled ? "to Queue 1 (primary click)" : "to Queue to 0  (nothing)");
  hooks_->setVKeyQueue(key, enabled ? kHakmarPrimaryQueue : kNoQueue);
  writeProfileValue(QStringLiteral("enable_vkey_click"), enabled ? key : 0u);
}

// A name with no matching toolbar widget only logs a null pointer and does nothing else. A found
// button is selected, so its own handler does the work.
void Hub::pressToolbarButton(const QString& name, const char* label) {
  RavixWidget* button = findToolbarButton(name);
  qDebug() << label << static_cast<void*>(button);
  if (button) button->select();
}

// Goes through the toolbar button rather than the hook queues, so the button's visible state
// follows the request.
void Hub::enqueueRightClick() {
  qDebug() << "void __thiscall Hub::enqueueRightClick(void)";
  pressToolbarButton(QStringLiteral("Right Click"), "Right Click button found?");
}

void Hub::enqueueFreeDragClick() {
  qDebug() << "void __thiscall Hub::enqueueFreeDragClick(void)";
  pressToolbarButton(QStringLiteral("Free Drag"), "Free Drag button found?");
}

void Hub::enqueueStraightDragClick() {
  qDebug() << "void __thiscall Hub::enqueueStraightDragClick(void)";
  pressToolbarButton(QStringLiteral("Straight Drag"), "Straight Drag button found?");
}

void Hub::toggleShift() {
  qDebug() << "void __thiscall Hub::toggleShift(void)";
  pressToolbarButton(QStringLiteral("Toggle Shift Key Lock"), "Toggle Shift button found?");
}

void Hub::toggleCtrl() {
  qDebug() << "void __thiscall Hub::toggleCtrl(void)";
  pressToolbarButton(QStringLiteral("Toggle Ctrl Key Lock"), "Toggle Ctrl button found?");
}

// Null either when there is no toolbar set or when no widget has that name. Callers must check for
// it.
RavixWidget* Hub::findToolbarButton(const QString& name) const {
  return toolbars_ ? toolbars_->findWidget(name) : nullptr;
}

// Scrolling is stopped before the key event. The second argument is the inverse of down: true
// releases the key, as releaseModifierKeys also uses it.
void Hub::doCtrl(bool down) {
  qDebug() << "void __thiscall Hub::doCtrl(bool)"
           << "with 'down' set to" << down;
  stopScrolling();
  hooks_->doKeyboardAction(kLeftControlKey, !down);
}

void Hub::doShift(bool down) {
  qDebug() << "void __thiscall Hub::doShift(bool)"
           << "with 'down' set to" << down;
  stopScrolling();
  hooks_->doKeyboardAction(kLeftShiftKey, !down);
}

// Returns without emitting finishedKeyboardMacro when there is no hook object. Otherwise it
// releases each modifier that modifierKeysToRelease picks from the four up-states, and pauses
// kModifierReleasePauseMs only if at least one key was released.
void Hub::releaseModifierKeys() {
  qDebug() << "void __thiscall Hub::releaseModifierKeys(void)";
  if (!hooks_) return;
  const std::vector<VKeyCode> keys = modifierKeysToRelease(
      {hooks_->isShiftUp(), hooks_->isCtrlUp(), hooks_->isAltUp(), hooks_->isWinUp()});
  for (VKeyCode key : keys) hooks_->doKeyboardAction(key, true);
  if (!keys.empty()) QThread::msleep(kModifierReleasePauseMs);
  emit finishedKeyboardMacro();
}

void Hub::doSwitchTo(Hakmar_Event method) {
  qDebug() << "void __thiscall Hub::doSwitchTo(Hakmar_Event)" << method;
  // Both switches and what the hook settings write back land in the profile in one write: a
  // profile with both methods on, or none, is never left behind.
  const SettingsChange change;
  QString message;
  const auto write = [](bool blink, bool dwell) {
    writeProfileValue(QStringLiteral("Blink/enable_blink_click"), blink);
    writeProfileValue(QStringLiteral("Eye_Dwell/enable_eye_dwell_click"), dwell);
  };
  // Blink sets blink on and dwell off, dwell does the reverse, and move turns both off. Any other
  // event writes nothing and leaves message empty, yet the tray message and the re-reads below
  // still run.
  switch (method) {
    case HAKMAR_EVENT_BLINK:
      write(true, false);
      message = tr("Click Method changed to \"Blink\".");
      break;
    case HAKMAR_EVENT_DWELL:
      write(false, true);
      message = tr("Click Method changed to \"Dwell\".");
      break;
    case HAKMAR_EVENT_MOVE:
      write(false, false);
      message = tr("Click Method changed to \"None\".");
      break;
    default:
      break;
  }
  qDebug() << "  " << message;
  showTrayMessage(tr("Ravix Click Method"), message, QSystemTrayIcon::Information);
  // The hook library re-reads its settings after the writes, so it picks up the new click method.
  hooks_->readSettings(false);
  // The click-method editor re-reads its preferences and shows the new method at once: the
  // settings window may be in view while a toolbar button switches the method.
  if (clickMethodEditor_) {
    clickMethodEditor_->readSettings();
    clickMethodEditor_->updateValue();
  }
}

// The blink flag defaults to true when missing. Blink on switches to dwell, and any other state
// switches to blink.
void Hub::toggleDwellOrBlink() {
  const bool blink = Settings().value(QStringLiteral("Blink/enable_blink_click"), true).toBool();
  doSwitchTo(blink ? HAKMAR_EVENT_DWELL : HAKMAR_EVENT_BLINK);
}

// With blink on this switches to move, meaning no click method; otherwise it turns blink on.
void Hub::toggleBlink() {
  const bool blink = Settings().value(QStringLiteral("Blink/enable_blink_click"), true).toBool();
  doSwitchTo(blink ? HAKMAR_EVENT_MOVE : HAKMAR_EVENT_BLINK);
}

// With no Left Click trigger widget there is nothing to save, so it reports success. A state() of
// 2 counts as locked and is written to enable_auto_click.
bool Hub::writeSettings() {
  qDebug() << "void __thiscall Hub::writeSettings(void)";
  auto* leftClick =
      qobject_cast<RavixTriggerWidget*>(findToolbarButton(QStringLiteral("Left Click")));
  if (!leftClick) return true;
  const bool locked = leftClick->state() == 2;
  qDebug() << "Is locked? " << locked << leftClick->objectName() << Settings().fileName();
  return writeProfileValue(QStringLiteral("enable_auto_click"), locked);
}

// zoomLock_ is the flag the enqueue and set-primary handlers check. Locking enqueues
// DO_CUSTOM_ACTION_2 with a flush, and unlocking flushes the queue instead.
void Hub::lockZoomClick(bool lock) {
  qDebug() << "void __thiscall Hub::lockZoomClick(bool)"
           << "with 'lock' value of" << lock;
  stopScrolling();
  zoomLock_ = lock;
  if (lock) {
    hooks_->enqueueAction(kHakmarPrimaryQueue, DO_CUSTOM_ACTION_2, true);
  } else {
    hooks_->flushQueue();
  }
}

}  // namespace ravix
