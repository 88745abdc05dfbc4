// The trigger buttons' shared selection cycle and the relays between kinds.
#include "RavixTriggerWidget.h"

#include <QTimer>

#include "ProgramFiles.h"

namespace ravix {

RavixTriggerWidget::RavixTriggerWidget(const QString& iconPath, QWidget* parent)
    : RavixWidget(iconPath, parent),
      delayTimer_(std::make_unique<QTimer>()),
      lockSubIcon_(loadProgramPicture(QStringLiteral("./images/Icon_SubLock.png"))) {
  // Single shot with interval 0, so the timeout runs once control returns to the event loop.
  delayTimer_->setSingleShot(true);
  delayTimer_->setInterval(0);
  // The base holds a pointer to this member, so the destructor detaches it before the pixmap is
  // destroyed.
  setSubIcon(&lockSubIcon_);
}

RavixTriggerWidget::~RavixTriggerWidget() {
  // Only a button that was shown added itself to the ignore-zoom list, so only it asks to be
  // removed.
  if (shownOnce_) emit removeFromIgnoreZoomList(this);
  setSubIcon(nullptr);
}

void RavixTriggerWidget::connectToToolbar(QObject* manager) {
  if (manager) {
    // UniqueConnection keeps a repeated connectToToolbar from making handleDelayOff run twice per
    // timeout.
    connect(delayTimer_.get(), &QTimer::timeout, this, &RavixTriggerWidget::handleDelayOff,
            Qt::UniqueConnection);
    connect(this, SIGNAL(clearToggleMarks(ravix::RavixWidget*)), manager,
            SIGNAL(clearToggleMarks(ravix::RavixWidget*)));
    connect(manager, SIGNAL(clearToggleMarks(ravix::RavixWidget*)), this,
            SLOT(clearMark(ravix::RavixWidget*)));
    // Direct connections make every trigger's clearLock run inside the emit, before select() goes
    // on.
    connect(this, SIGNAL(clearLocks(ravix::RavixWidget*)), manager,
            SIGNAL(clearLocks(ravix::RavixWidget*)), Qt::DirectConnection);
    connect(manager, SIGNAL(clearLocks(ravix::RavixWidget*)), this,
            SLOT(clearLock(ravix::RavixWidget*)), Qt::DirectConnection);
    connect(this, SIGNAL(enqueueAction(int, Hakmar_Action, bool)), manager,
            SIGNAL(enqueueAction(int, Hakmar_Action, bool)));
    connect(this, SIGNAL(setPrimaryAction(Hakmar_Action)), manager,
            SIGNAL(setPrimaryAction(Hakmar_Action)));
    connect(this, SIGNAL(setPrimaryActions(Hakmar_Action, Hakmar_Action)), manager,
            SIGNAL(setPrimaryActions(Hakmar_Action, Hakmar_Action)));
    connect(manager, SIGNAL(gotClickEvent()), this, SLOT(clearMark()));
    connect(this, SIGNAL(restorePrimaryAction()), manager, SIGNAL(restorePrimaryAction()));
    connect(this, SIGNAL(addToIgnoreZoomList(ravix::RavixWidget*)), manager,
            SIGNAL(addToIgnoreZoomList(ravix::RavixWidget*)), Qt::DirectConnection);
    connect(this, SIGNAL(removeFromIgnoreZoomList(ravix::RavixWidget*)), manager,
            SIGNAL(removeFromIgnoreZoomList(ravix::RavixWidget*)), Qt::DirectConnection);
  }
  RavixWidget::connectToToolbar(manager);
}

void RavixTriggerWidget::select() {
  // Off: state 1, the action queued, and clearToggleMarks reaches every trigger, marking same-kind
  // copies and turning other marked-once kinds off.
  switch (state()) {
    case 0:
      setState(1);
      markAction();
      turnMarkOn();
      emit clearToggleMarks(this);
      return;
    case 1:
      // Emitted before lockAction, so the restorePrimaryAction that unlocking kinds emit comes
      // before this kind's lock action rather than after it.
      emit clearLocks(this);
      setState(2);
      lockAction();
      setMarked(false);
      emit clearToggleMarks(this);
      turnSubIconOn(true);
      afterLock();
      return;
    default:
      // A null sender is no kind's own, so every kind in state 2 or showing its sub-icon, this one
      // included, turns off and restores the primary action.
      emit clearLocks(nullptr);
      setState(0);
      return;
  }
}

void RavixTriggerWidget::handleDelayOff() { clearMark(nullptr); }

// A same-kind sender means a copy marked the shared state, so this button shows the mark too; a
// locked state (2) is left alone.
void RavixTriggerWidget::clearMark(RavixWidget* sender) {
  if (isSameKind(sender)) {
    if (!isMarked()) turnMarkOn();
    return;
  }
  if (state() == 1) {
    setState(0);
    RavixWidget::clearMark();
  }
}

void RavixTriggerWidget::clearLock(RavixWidget* sender) {
  if (isSameKind(sender)) {
    // A locked kind shows the lock sub-icon instead of the mark.
    if (!isSubIconOn()) turnSubIconOn(true);
    RavixWidget::clearMark();
    return;
  }
  // The sub-icon test also catches a copy whose shared state another copy has already reset.
  if (state() == 2 || isSubIconOn()) {
    setState(0);
    turnSubIconOn(false);
    setMarked(false);
    emit restorePrimaryAction();
  }
}

void RavixTriggerWidget::showEvent(QShowEvent* /*event*/) {
  // Only the first show adds the button to the ignore-zoom list; later shows add nothing.
  if (shownOnce_) return;
  emit addToIgnoreZoomList(this);
  shownOnce_ = true;
}

void RavixTriggerWidget::afterMarkCleared() {
  // A marked-once kind whose mark a performed click removed turns off on the next loop pass.
  if (state() == 1) delayTimer_->start();
}

}  // namespace ravix
