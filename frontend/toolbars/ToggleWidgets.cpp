// The on/off toolbar buttons.
#include "ToggleWidgets.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QWhatsThis>
#include <QtDebug>

#include "ManagerRelay.h"
#include "ToolbarPassState.h"

namespace ravix {
namespace {

// All the toggles in this file share this one help page.
const QString kTogglePage = QStringLiteral("UUU");

// Sets the four descriptive properties together, so each toggle's name, tip, help text and page
// stay consistent.
void describe(RavixWidget& button, const QString& name, const QString& toolTip,
              const QString& help) {
  button.setObjectName(name);
  button.setToolTip(toolTip);
  button.setWhatsThis(help);
  button.setHelpPage(kTogglePage);
}

// Turns the mark on or off as the toggle's own mark shows it.
void flipMark(RavixWidget& button) {
  if (button.isMarked()) {
    button.clearMark();
  } else {
    button.turnMarkOn();
  }
}

}  // namespace

RavixToggleWidget::RavixToggleWidget(const QString& iconPath, QWidget* parent)
    : RavixWidget(iconPath, parent) {}

// The mark is flipped first, so stateChanged carries the new state. A toggle that was off reports
// true.
void RavixToggleWidget::select() {
  flipMark(*this);
  emit stateChanged(isMarked());
}

RavixLockToolbarWidget::RavixLockToolbarWidget(const QString& iconPath, QWidget* parent)
    : RavixToggleWidget(iconPath, parent) {
  describe(*this, QStringLiteral("Toggle Toolbar Lock"), tr("Toggle Toolbar Lock"),
           tr("This pins or locks the toolbar to the screen. Or if it had been selected "
              "previously, it unlocks or unpins the toolbar from the screen. When the toolbar is "
              "locked looking-off screen at the blue hotspot will resume eye tracking.<p>The "
              "toolbar will only be hidden by launching a calibration."));
}
// The new lock state reaches the manager's setLock slot; the base connections follow.
void RavixLockToolbarWidget::connectToToolbar(QObject* manager) {
  relayToManager(this, SIGNAL(stateChanged(bool)), manager, SLOT(setLock(bool)));
  RavixToggleWidget::connectToToolbar(manager);
}

RavixHelpWidget::RavixHelpWidget(const QString& iconPath, QWidget* parent)
    : RavixToggleWidget(iconPath, parent) {
  describe(*this, QStringLiteral("Toggle Help Mode"), tr("Toggle Help Mode"),
           tr("This shows a descriptions of buttons in Ravix when you click on them."));
}
void RavixHelpWidget::connectToToolbar(QObject* manager) {
  // Qt::UniqueConnection keeps repeated connectToToolbar calls from running setHelpMode more than
  // once per toggle.
  connect(this, &RavixHelpWidget::stateChanged, this, &RavixHelpWidget::setHelpMode,
          Qt::UniqueConnection);
  relayToManager(this, SIGNAL(performKeyStrokes(QString)), manager,
                 SIGNAL(performKeyStrokes(QString)));
  RavixToggleWidget::connectToToolbar(manager);
}
// helpMode lives in shared state, and other buttons consult it: while it is set, their selections
// show help instead of acting. Entering help mode builds this button's help text and posts a
// WhatsThis event at its bottom-left corner. Posting delivers it later from the event loop, so
// this button's own help appears.
void RavixHelpWidget::setHelpMode(bool in) {
  toolbarPassState().helpMode = in;
  if (!in) {
    // Closes our own help popup; an Escape key would reach whatever program has the focus.
    QWhatsThis::hideText();
    return;
  }
  buildHelpText();
  const QPoint corner = rect().bottomLeft();
  QCoreApplication::postEvent(this, new QHelpEvent(QEvent::WhatsThis, corner, mapToGlobal(corner)));
}

RavixCtrlWidget::RavixCtrlWidget(const QString& iconPath, QWidget* parent)
    : RavixToggleWidget(iconPath, parent) {
  describe(*this, QStringLiteral("Toggle Ctrl Key Lock"), tr("Toggle Ctrl Key Lock"),
           tr("This holds the Control key down until it is selected again: for opening links in "
              "new tabs, copying by dragging, or building a selection of several items. Select "
              "it again before further clicks that should not use Control, and do not type "
              "meanwhile. Many other buttons release it."));
  // A new Ctrl button starts marked if the shared flag says the key is already held, so its look
  // matches the key.
  if (toolbarPassState().ctrlKeyHeld) setMarked(true);
}
void RavixCtrlWidget::connectToToolbar(QObject* manager) {
  relayToManager(this, SIGNAL(stateChanged(bool)), manager, SIGNAL(doCtrl(bool)));
  // The manager's finishedKeyboardMacro clears the mark, and the clearMark override below then
  // updates ctrlKeyHeld.
  if (manager) connect(manager, SIGNAL(finishedKeyboardMacro()), this, SLOT(clearMark()));
  RavixToggleWidget::connectToToolbar(manager);
}
// The shared flag follows the mark after the flip.
void RavixCtrlWidget::select() {
  RavixToggleWidget::select();
  toolbarPassState().ctrlKeyHeld = isMarked();
}
// Keeps ctrlKeyHeld in step when the mark is cleared from outside, as after a keyboard macro.
void RavixCtrlWidget::clearMark() {
  RavixToggleWidget::clearMark();
  toolbarPassState().ctrlKeyHeld = isMarked();
}

RavixShiftWidget::RavixShiftWidget(const QString& iconPath, QWidget* parent)
    : RavixToggleWidget(iconPath, parent) {
  describe(*this, QStringLiteral("Toggle Shift Key Lock"), tr("Toggle Shift Key Lock"),
           tr("This holds the Shift key down until it is selected again. It also applies to "
              "digits and to mouse clicks. Select it again before further clicks that should "
              "not use Shift, and do not type meanwhile."));
  // As with Ctrl, the button starts marked when the shared flag says Shift is held.
  if (toolbarPassState().shiftKeyHeld) setMarked(true);
}
void RavixShiftWidget::connectToToolbar(QObject* manager) {
  relayToManager(this, SIGNAL(stateChanged(bool)), manager, SIGNAL(doShift(bool)));
  RavixToggleWidget::connectToToolbar(manager);
}
// shiftKeyHeld follows the mark after the flip.
void RavixShiftWidget::select() {
  RavixToggleWidget::select();
  toolbarPassState().shiftKeyHeld = isMarked();
}

RavixScrollToggle::RavixScrollToggle(const QString& iconPath, QWidget* parent)
    : RavixToggleWidget(iconPath, parent) {
  setHelpPage(kTogglePage);
}
// Every connection from the old overlay to this button is removed before the switch, so only the
// current overlay drives updateMark. A null overlay just detaches.
void RavixScrollToggle::setScrollOverlay(ScrollOverlayControl* overlay) {
  if (overlay_) disconnect(overlay_, nullptr, this, nullptr);
  overlay_ = overlay;
  if (overlay_) {
    connect(overlay_, &ScrollOverlayControl::updateScrollState, this,
            &RavixScrollToggle::updateMark);
  }
}
// The scroll toggles relay nothing to the manager; they act on the overlay given by
// setScrollOverlay.
void RavixScrollToggle::connectToToolbar(QObject* manager) {
  RavixToggleWidget::connectToToolbar(manager);
}
// The overlay is switched to the mark after the flip. Without an overlay, only the mark changes.
void RavixScrollToggle::select() {
  flipMark(*this);
  if (overlay_) switchOverlay(*overlay_, isMarked());
}
// Brings the mark in line with the overlay's mode, and leaves it alone when they already agree.
// For example, in mode kBoth (3) all three scroll toggles are marked; in kVertical (1) only the
// vertical one is.
void RavixScrollToggle::updateMark() {
  if (!overlay_) return;
  if (isMarked() == markedInMode(overlay_->scrollMode())) return;
  flipMark(*this);
  update();
}

namespace {
// QT_TRANSLATE_NOOP only registers the text under the context RavixScrollToggle. The three scroll
// buttons translate it at use with QCoreApplication::translate in that same context.
const char* const kScrollHelp =
    QT_TRANSLATE_NOOP("RavixScrollToggle",
                      "Arrows appear on the screen; looking towards one scrolls the window that "
                      "way, faster the farther the gaze is from the centre. Select the button "
                      "again to leave scrolling. The window that scrolls is chosen with the "
                      "\"Set Scrolling Target\" button.");
}

RavixScrollWidget::RavixScrollWidget(const QString& iconPath, QWidget* parent)
    : RavixScrollToggle(iconPath, parent) {
  describe(*this, QStringLiteral("Toggle Scroll"), tr("Toggle Scrolling"),
           QCoreApplication::translate("RavixScrollToggle", kScrollHelp));
}
// Only the vertical axis is switched.
void RavixScrollWidget::switchOverlay(ScrollOverlayControl& overlay, bool on) {
  overlay.setVerticalScrolling(on);
}
bool RavixScrollWidget::markedInMode(int mode) const {
  return mode == ScrollOverlayControl::kVertical || mode == ScrollOverlayControl::kBoth;
}

RavixHScrollWidget::RavixHScrollWidget(const QString& iconPath, QWidget* parent)
    : RavixScrollToggle(iconPath, parent) {
  describe(*this, QStringLiteral("Toggle Horizontal Scroll"), tr("Toggle Horizontal Scrolling"),
           QCoreApplication::translate("RavixScrollToggle", kScrollHelp));
}
// Only the horizontal axis is switched.
void RavixHScrollWidget::switchOverlay(ScrollOverlayControl& overlay, bool on) {
  overlay.setHorizontalScrolling(on);
}
bool RavixHScrollWidget::markedInMode(int mode) const {
  return mode == ScrollOverlayControl::kHorizontal || mode == ScrollOverlayControl::kBoth;
}

RavixAllScrollWidget::RavixAllScrollWidget(const QString& iconPath, QWidget* parent)
    : RavixScrollToggle(iconPath, parent) {
  describe(*this, QStringLiteral("Toggle Bidirectional Scroll"),
           tr("Toggle Bidirectional Scrolling"),
           QCoreApplication::translate("RavixScrollToggle", kScrollHelp));
}
// Both axes are switched to the same value.
void RavixAllScrollWidget::switchOverlay(ScrollOverlayControl& overlay, bool on) {
  overlay.setHorizontalScrolling(on);
  overlay.setVerticalScrolling(on);
}
// Only kBoth marks this toggle; vertical scrolling alone, for instance, leaves it unmarked.
bool RavixAllScrollWidget::markedInMode(int mode) const {
  return mode == ScrollOverlayControl::kBoth;
}

RavixToggleHideCursor::RavixToggleHideCursor(const QString& iconPath, QWidget* parent)
    : RavixToggleWidget(iconPath, parent) {
  setObjectName(QStringLiteral("Toggle Hide Cursor"));
  setId(QStringLiteral("AAA"));
  setToolTip(tr("Toggle Cursor Hiding"));
  setWhatsThis(tr("This hides the cursor until this button is pressed again."));
  setHelpPage(kTogglePage);
  setIconPath(QStringLiteral("./images/XXXXXXXX.png"));
}
void RavixToggleHideCursor::connectToToolbar(QObject* manager) {
  // The manager's doHideCursor receives the new state on every select.
  relayToManager(this, SIGNAL(stateChanged(bool)), manager, SIGNAL(doHideCursor(bool)));
  RavixToggleWidget::connectToToolbar(manager);
}

// key_ is fixed at construction and sent with every select.
RavixToggleVKeyClick::RavixToggleVKeyClick(VKeyCode key, const QString& iconPath, QWidget* parent)
    : RavixToggleWidget(iconPath, parent), key_(key) {
  setObjectName(QStringLiteral("Toggle Keyboard Click"));
  setHelpPage(kTogglePage);
}
void RavixToggleVKeyClick::connectToToolbar(QObject* manager) {
  relayToManager(this, SIGNAL(doSetVKey(bool, VKeyCode)), manager,
                 SIGNAL(doSetVKey(bool, VKeyCode)));
  RavixToggleWidget::connectToToolbar(manager);
}
// The mark after the flip and the key go out together, so the manager learns both whether and
// which key.
void RavixToggleVKeyClick::select() {
  RavixToggleWidget::select();
  emit doSetVKey(isMarked(), key_);
}

}  // namespace ravix
