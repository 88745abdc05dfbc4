// The Hub's window, key-stroke and program-launch commands, and its inspection of the foreground
// window. Window commands act on the active window through the window manager (EWMH); keys go
// through the hook library; programs start without a shell (ProgramLauncher).
//
// This desktop has no start screen and no full-screen apps (isImmersiveWindow, isStartScreen are
// false), no 32-bit file-system redirection (launchExe's is64 changes nothing), and shows the
// window manager's desktop in place of a shell window. Frames are placed by their outer edges
// directly, so no frame-to-window scale is needed.
#include <unistd.h>

#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include "Settings.h"
#include <QThread>
#include <QUrl>

#include "FeedbackPage.h"
#include "Hub.h"
#include "KeyMacro.h"
#include "ProgramLauncher.h"
#include "SettingsReader.h"
#include "VocabularyNames.h"
#include "WindowArrangement.h"
#include "platform/x11/ActiveWindow.h"
#include "platform/x11/ForegroundProgram.h"
#include "platform/x11/WindowCommands.h"
#include "platform/x11/WindowFrame.h"
#include "platform/x11/WindowIcon.h"
#include "platform/x11/WindowProcess.h"
#include "platform/x11/WindowSearch.h"
#include "platform/x11/WindowType.h"

namespace ravix {
namespace {

// Converts the platform's pixel rectangle to a QRect field by field, so width and height carry
// over as sizes, not as a right or bottom edge; e.g. top-left (10, 20) with size 300×200 gives a
// QRect whose right() is 309.
QRect toQRect(const platform::PixelRect& r) {
  return QRect(r.topLeft.xPix, r.topLeft.yPix, r.size.widthPix, r.size.heightPix);
}

// The reverse of toQRect: it takes left, top, width and height, so a QRect made by toQRect comes
// back as the same pixel rectangle.
platform::PixelRect toPixelRect(const QRect& r) {
  return {{r.left(), r.top()}, {r.width(), r.height()}};
}

// Lets qDebug print an X11Result by the name platform::toString gives it, so the command logs
// below show names rather than numbers.
QDebug operator<<(QDebug debug, platform::X11Result result) {
  return debug << platform::toString(result).data();
}

}  // namespace

platform::WindowId Hub::foregroundWindow() { return platform::activeWindow(display_); }

// Gives the outer frame of a window in desktop pixels, or nothing for kNoWindow or for a window
// whose frame cannot be read; callers then pass that window over.
std::optional<QRect> Hub::windowFrame(platform::WindowId window) {
  if (window == platform::kNoWindow) return std::nullopt;
  const auto frame = platform::windowFrameRect(display_, window);
  if (!frame) return std::nullopt;
  return toQRect(*frame);
}

// Walks the top-level windows in the order topLevelWindows gives them and stops at the first
// viewable window that holds pos and is not the front end's own. Own windows are skipped, so the
// search goes on past a toolbar under pos. If the first match is the desktop or a dock, the answer
// is kNoWindow rather than a later window.
platform::WindowId Hub::personWindowAt(QPoint pos) {
  for (platform::WindowId window : platform::topLevelWindows(display_)) {
    const auto placement = platform::windowPlacement(display_, window);
    if (!placement || !placement->viewable) continue;
    const std::optional<QRect> frame = windowFrame(window);
    if (!frame || !frame->contains(pos) || isOwnWindow(window)) continue;
    return isDesktopForeground(window) ? platform::kNoWindow : window;
  }
  return platform::kNoWindow;
}

// A scroll target chosen earlier wins while it is still viewable. Once it has left the screen it
// is forgotten, so later calls go straight to personWindow_.
platform::WindowId Hub::scrollWindow() {
  if (chosenScrollWindow_ != platform::kNoWindow) {
    const auto placement = platform::windowPlacement(display_, chosenScrollWindow_);
    if (placement && placement->viewable) return chosenScrollWindow_;
    qDebug() << "  the chosen scrolling target" << chosenScrollWindow_
             << "left the screen; scrolling the window in front";
    chosenScrollWindow_ = platform::kNoWindow;
  }
  return personWindow_;
}

// Each window command calls this after acting, so the next check of the foreground starts a full
// timer interval after the command.
void Hub::restartForegroundCheck() { clickForegroundTimer_.start(); }

// Returns the first viewable dock window whose frame overlaps desktopRect_. An empty QRect means
// there is none, and arrangeWindow is given that empty rectangle as the panel.
QRect Hub::panelRect() {
  for (platform::WindowId window : platform::topLevelWindows(display_)) {
    if (platform::windowTypeOf(display_, window) != platform::WindowType::Dock) continue;
    const auto placement = platform::windowPlacement(display_, window);
    const auto frame = platform::windowFrameRect(display_, window);
    if (!placement || !placement->viewable || !frame) continue;
    const QRect panel = toQRect(*frame);
    if (panel.intersects(desktopRect_)) return panel;
  }
  return QRect();
}

// ---- Inspection ----

bool Hub::isDesktopForeground(platform::WindowId window) {
  // kNoWindow counts as the desktop being in front, so a command that finds no active window
  // leaves everything alone.
  if (window == platform::kNoWindow) return true;
  const auto type = platform::windowTypeOf(display_, window);
  // Desktop and dock windows, and the front end's own windows, all count as the desktop, so the
  // commands below never minimise, close or resize them.
  if (type == platform::WindowType::Desktop || type == platform::WindowType::Dock) return true;
  return isOwnWindow(window);
}

// A window is own only when its process id can be read and equals this process's; a window with no
// readable pid is never taken as own.
bool Hub::isOwnWindow(platform::WindowId window) {
  const auto pid = platform::processIdOfWindow(display_, window);
  return pid && *pid == getpid();
}

QPixmap Hub::windowIcon(platform::WindowId window) {
  const auto icon = platform::windowIconOf(display_, window);
  // Many windows carry no icon of their own: nothing to tell.
  if (!icon) return QPixmap();
  // Wraps the icon's ARGB words without copying; each row is width × 4 bytes, so a 16×16 icon has
  // 64-byte rows.
  const QImage image(reinterpret_cast<const uchar*>(icon->argb.data()), icon->size.widthPix,
                     icon->size.heightPix, icon->size.widthPix * 4, QImage::Format_ARGB32);
  // The copy owns its pixels: the icon's buffer ends with this function.
  return QPixmap::fromImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// Names the program behind a window by its executable's file name. A window with no pid reads as
// "sys_window", and one whose executable cannot be read reads as "restricted".
QString Hub::foregroundProcessName(platform::WindowId window) {
  const auto pid = platform::processIdOfWindow(display_, window);
  if (!pid) return QStringLiteral("sys_window");
  const auto executable = platform::executableOfProcess(*pid);
  if (!executable) {
    qDebug() << "  restricted process";
    return QStringLiteral("restricted");
  }
  return QString::fromStdString(platform::programFileName(*executable));
}

bool Hub::isImmersiveWindow(platform::WindowId) const { return false; }

bool Hub::isStartScreen(platform::WindowId) const { return false; }

// ---- The active window ----

void Hub::doMinimizeForegroundWindow() {
  qDebug() << "void __thiscall Hub::doMinimizeForegroundWindow(void)";
  stopScrolling();
  const platform::WindowId window = foregroundWindow();
  if (isDesktopForeground(window)) {
    qDebug() << "  the desktop is in front: nothing to minimise";
  } else {
    const platform::X11Result minimised = platform::minimiseWindow(display_, window);
    qDebug() << "  minimise" << minimised;
    // Only a minimise that reported Ok is remembered, so the maximise command can later bring back
    // that window.
    if (minimised == platform::X11Result::Ok) lastMinimisedWindow_ = window;
  }
  restartForegroundCheck();
}

void Hub::doMaximizeForegroundWindow() {
  qDebug() << "void __thiscall Hub::doMaximizeForegroundWindow(void)";
  const platform::WindowId window = foregroundWindow();
  const auto state = platform::windowStateOf(display_, window);
  // With no readable state, or with the desktop in front, there is nothing to maximise. The
  // command then restores the window minimised last, if it is still minimised.
  if (!state || isDesktopForeground(window)) {
    // The way back from a minimise by gaze: its window, once nothing else has come to the front.
    const auto minimised = platform::windowStateOf(display_, lastMinimisedWindow_);
    if (minimised && minimised->minimised) {
      qDebug() << "  restore the window minimised last"
               << platform::restoreWindow(display_, lastMinimisedWindow_);
    } else {
      qDebug() << "  no application window in front";
    }
    // The remembered window is forgotten whichever branch ran, so a second maximise does not
    // restore it again.
    lastMinimisedWindow_ = platform::kNoWindow;
  } else if (state->minimised || state->maximised || !state->resizable) {
    qDebug() << "  restore" << platform::restoreWindow(display_, window);
  } else {
    qDebug() << "  maximise" << platform::maximiseWindow(display_, window);
  }
  restartForegroundCheck();
}

void Hub::doExitForegroundWindow() {
  qDebug() << "void __thiscall Hub::doExitForegroundWindow(void)";
  stopScrolling();
  const platform::WindowId window = foregroundWindow();
  if (isDesktopForeground(window)) {
    // Closing the desktop, a panel or the front end itself would leave the person without them.
    qWarning() << "  the desktop or the front end is in front: nothing is closed";
  } else {
    qDebug() << "  close" << platform::requestWindowClose(display_, window);
  }
  restartForegroundCheck();
}

void Hub::doResizeForegroundWindow(Qt::Alignment alignment) {
  qDebug() << "void __thiscall Hub::doResizeForegroundWindow(class QFlags<enum Qt::AlignmentFlag>)"
           << "with the following Qt::Alignment" << alignment;
  const platform::WindowId window = foregroundWindow();
  const auto state = platform::windowStateOf(display_, window);
  if (!state || isDesktopForeground(window)) {
    qDebug() << "  no application window in front";
    return;
  }
  const QRect panel = panelRect();
  // If the frame cannot be read, the whole desktop stands in as the window's current place for
  // arrangeWindow.
  QRect current = desktopRect_;
  if (const auto frame = platform::windowFrameRect(display_, window)) {
    current = toQRect(*frame);
  } else {
    qWarning() << "  GetWindowRect error: the window's frame cannot be read";
  }
  // The restore comes before any move, so the move below acts on a window that is neither
  // minimised nor maximised.
  if (state->minimised || state->maximised || !state->resizable) {
    qDebug() << "  restore" << platform::restoreWindow(display_, window);
  }
  if (!state->resizable) return;  // fixed-size windows are only restored

  // arrangeWindow works out the new outer frame from the desktop, the window's current frame, the
  // panel and the alignment.
  const WindowArrangement arrangement = arrangeWindow(desktopRect_, current, panel, alignment);
  if (!arrangement.logLabel.isEmpty()) qDebug().noquote() << arrangement.logLabel;
  qDebug() << "  move to" << arrangement.frame
           << platform::moveResizeWindowFrame(display_, window, toPixelRect(arrangement.frame));
}

void Hub::setToolbarPosition(ToolbarPosition position) {
  qDebug() << "void __thiscall Hub::setToolbarPosition(enum ToolbarPosition)"
           << "was called with value1:" << static_cast<int>(position);
  settings_.toolbarPosition = static_cast<int>(position);
}

void Hub::doMoveToolbar() {
  qDebug() << "void __thiscall Hub::doMoveToolbar(void)";
  // Cycles through the positions, so with N of them the last one wraps back to 0. A stored
  // negative value such as −3 gives (−2) % N, which is −2 for any N above 2, and that result is
  // clamped to 0.
  const int next = (settings_.toolbarPosition + 1) % kToolbarPositionCount;
  setToolbarPosition(static_cast<ToolbarPosition>(next < 0 ? 0 : next));
}

// ---- Keys ----

void Hub::performKeyStrokes(QString command) {
  qDebug() << "void __thiscall Hub::performKeyStrokes(class QString)"
           << "with the following command" << command;
  // Modifiers held by an earlier command are released first, so they do not combine with the keys
  // of this macro.
  releaseModifierKeys();
  stopScrolling();
  // Without the hook library no keys are sent, but the modifiers are still released and scrolling
  // is still stopped.
  if (!hooks_) return;
  // keyMacroSteps turns a text such as "Ctrl+C" into press, pause and release steps, which are
  // acted on in order. Each pause sleeps this thread for kKeyMacroChordHoldMs.
  for (const KeyMacroStep& step : keyMacroSteps(command)) {
    switch (step.kind) {
      case KeyMacroStep::Kind::Press:
        qDebug() << "  pressing" << step.name;
        // The second argument of doKeyboardAction is false for a press and true for a release.
        hooks_->doKeyboardAction(step.key, false);
        break;
      case KeyMacroStep::Kind::Pause:
        qDebug() << "  sleeping";
        QThread::msleep(kKeyMacroChordHoldMs);
        break;
      case KeyMacroStep::Kind::Release:
        qDebug() << "  lifting" << vkeyToString(step.key);
        hooks_->doKeyboardAction(step.key, true);
        break;
    }
  }
}

void Hub::doCtrlAltTab() {
  qDebug() << "void __thiscall Hub::doCtrlAltTab(void)";
  stopScrolling();
  // The application switcher of this desktop's window managers.
  performKeyStrokes(QStringLiteral("Alt+Tab"));
}

void Hub::doCopy() {
  qDebug() << "void __thiscall Hub::doCopy(void)";
  performKeyStrokes(QStringLiteral("Ctrl+C"));
}

void Hub::doPaste() {
  qDebug() << "void __thiscall Hub::doPaste(void)";
  performKeyStrokes(QStringLiteral("Ctrl+V"));
}

void Hub::doShowDesktop() {
  qDebug() << "void __thiscall Hub::doShowDesktop(void)";
  // The window manager's show-desktop toggle is tried first. Only when it does not report Ok are
  // the Win+D keys sent instead.
  const platform::X11Result shown = platform::toggleShowingDesktop(display_);
  qDebug() << "  show the desktop" << shown;
  if (shown != platform::X11Result::Ok) performKeyStrokes(QStringLiteral("Win+D"));
}

void Hub::doOSExplore() {
  qDebug() << "void __thiscall Hub::doOSExplore(void)";
  // Opens the home folder with the desktop's handler for local files; a failure is only logged.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::homePath()))) {
    qWarning() << "  OpenUrl" << QDir::homePath() << "fail";
  }
}

// ---- Programs ----

void Hub::launchExe(bool is64, QString url) {
  qDebug() << "void __thiscall Hub::launchExe(bool,class QString)" << is64 << url;
  // Clicks on this process are turned on just around the launch call and turned off again right
  // after it. The launcher is given notices_, the same store that tellHeldNotices empties.
  if (hooks_) hooks_->setClicksOnThisProcess(true);
  ProgramLauncher launcher(notices_);
  launcher.launch(url);
  if (hooks_) hooks_->setClicksOnThisProcess(false);
}

void Hub::doToggleOSK() {
  stopScrolling();
  // The setting may hold a full path. The running keyboard is found by comparing only file names:
  // a setting of /opt/kbd/board matches any window whose process runs a program named board.
  const QString program =
      readTextSetting(Settings(), QStringLiteral("Hub/on_screen_keyboard")).trimmed();
  const QString programName = QFileInfo(program).fileName();
  platform::WindowId keyboard = platform::kNoWindow;
  for (platform::WindowId window : platform::topLevelWindows(display_)) {
    const auto pid = platform::processIdOfWindow(display_, window);
    const auto executable = pid ? platform::executableOfProcess(*pid) : std::nullopt;
    if (executable &&
        QString::fromStdString(platform::programFileName(*executable)) == programName) {
      keyboard = window;
      break;
    }
  }
  // With no window of the keyboard, the program is started. With one, a minimised window is
  // restored; otherwise, even when its state cannot be read, the window is minimised.
  if (keyboard == platform::kNoWindow) {
    launchExe(true, program);
  } else {
    const auto state = platform::windowStateOf(display_, keyboard);
    if (state && state->minimised) {
      platform::restoreWindow(display_, keyboard);
    } else {
      platform::minimiseWindow(display_, keyboard);
    }
  }
  restartForegroundCheck();
}

void Hub::doFeedback() {
  qDebug() << "void __thiscall Hub::doFeedback(void)";
  stopScrolling();
  openUrl(feedbackPageAddress(Settings()));
}

void Hub::doShowOtherWindows() { qDebug() << "void __thiscall Hub::doShowOtherWindows(void)"; }

void Hub::doHideOtherWindows() { qDebug() << "void __thiscall Hub::doHideOtherWindows(void)"; }

void Hub::redrawDesktopWindow() {
  // Works only when redrawDesktopOnResize is set. The first window of Desktop type is redrawn and
  // the search stops there.
  if (!settings_.redrawDesktopOnResize) return;
  for (platform::WindowId window : platform::topLevelWindows(display_)) {
    if (platform::windowTypeOf(display_, window) == platform::WindowType::Desktop) {
      qDebug() << "void __thiscall Hub::redrawDesktopWindow(void)"
               << platform::redrawWindow(display_, window);
      return;
    }
  }
}

}  // namespace ravix
