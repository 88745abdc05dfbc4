// The Hub's cursor hiding: the toolbars' toggle, the hot key and the foreground program hide and
// show the whole cursor (platform::CursorHiding, on a connection of the Hub's own), the hook
// library keeps it hidden with it, and the toolbars' toggle shows the state. The first change
// starts the cursor-restore program Quellor, which puts the cursor back should the front end end
// while it is hidden.
#include <QCoreApplication>
#include <QDebug>
#include <algorithm>

#include "CursorRestoreProgram.h"
#include "Hub.h"
#include "ProgramFiles.h"
#include "ProgramName.h"
#include "platform/x11/CursorHiding.h"

namespace ravix {

void Hub::doHideCursor(bool hide) {
  qDebug() << "void __thiscall Hub::doHideCursor(bool)" << hide;
  if (hide != cursorVisible_) {
    qDebug() << "ignoring doHideCursor";
    return;
  }
  if (!cursorHiding_) {
    cursorHiding_ = std::make_unique<platform::CursorHiding>();
    cursorRestore_ = std::make_unique<CursorRestoreProgram>(programFolder());
    cursorRestore_->start(QCoreApplication::applicationPid());
  }
  // Quellor hears of a hide before it happens and of a show after it: whenever the cursor may be
  // hidden, its input says so, also when the front end is killed between the two.
  if (hide) cursorRestore_->tellCursorHidden(true);
  const platform::X11Result result = hide ? cursorHiding_->hide() : cursorHiding_->show();
  if (result != platform::X11Result::Ok) {
    qCritical() << "The cursor could not be" << (hide ? "hidden:" : "shown:")
                << QString::fromUtf8(platform::toString(result).data(),
                                     static_cast<qsizetype>(platform::toString(result).size()));
  }
  // The flag follows the screen: a hide that failed leaves the cursor, and the toggle, visible;
  // a show that failed has nothing left to show (the server shows what no connection hides).
  cursorVisible_ = !cursorHiding_->isHidden();
  if (cursorVisible_) cursorRestore_->tellCursorHidden(false);
  if (hooks_) hooks_->setCursorHidingHook(!cursorVisible_);
  if (toolbars_) toolbars_->setHideCursorToggle(!cursorVisible_);
}

void Hub::toggleHideCursor() {
  qDebug() << "void __thiscall Hub::toggleHideCursor(void)";
  doHideCursor(cursorVisible_);
}

void Hub::hideCursorForProgram(const QString& program) {
  const QString wanted = normalizedProgramName(program);
  const QStringList& listed = settings_.hideCursorOnExes;
  const bool hidesCursor =
      !wanted.isEmpty() && std::any_of(listed.cbegin(), listed.cend(), [&](const QString& entry) {
        return normalizedProgramName(entry) == wanted;
      });
  if (hidesCursor) {
    if (!cursorVisible_) return;
    doHideCursor(true);
    hiddenForProgram_ = !cursorVisible_;
    return;
  }
  if (!hiddenForProgram_) return;
  hiddenForProgram_ = false;
  if (!cursorVisible_) doHideCursor(false);
}

}  // namespace ravix
